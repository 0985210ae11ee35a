// The share composer: its layout for one and for several items, the shared and the per-item captions side by side,
// the caption rows and tiles, and who owns whom.
#include "Core/Store/PendingPostStore.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UISegmentedControl.h"
#include "Talvik/Share/Composer/SharePostCollectionCell.h"
#include "Talvik/Share/Composer/SharePostTableViewCell.h"
#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/Pager/ShareMediaPageViewController.h"
#include "Talvik/Share/ShareStoryboard.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "tests/Talvik/Share/ComposerTestSupport.h"
#include "tests/support/Banners.h"
#include "tests/support/UITest.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// library() takes these by index modulo the list size, so the nine-item case gets nine different
// pictures and a tenth would be the first colour again.
const QList<QColor> colors{QColor(0xe5, 0x73, 0x73), QColor(0x64, 0xb5, 0xf6), QColor(0x81, 0xc7, 0x84),
                           QColor(0xff, 0xb7, 0x4d), QColor(0xba, 0x68, 0xc8), QColor(0x4d, 0xb6, 0xac),
                           QColor(0xa1, 0x88, 0x7f), QColor(0x90, 0xa4, 0xae), QColor(0xf0, 0x62, 0x92)};

// open() or presentOverAScreen() has to run first in a test: the other helpers that touch the
// composer go straight through the pointer those two set.
class ComposerScreen : public ScaledUITest {
protected:
    void TearDown() override
    {
        // The fixture's own reference goes before the base class tears down, so it is not what
        // keeps the composer alive during that.
        composer.reset();
        ScaledUITest::TearDown();
    }
    // Files are named by position alone, so a second call in one test writes the same names with
    // the same colours again.
    QList<SharePostCellData> library(int count)
    {
        QList<SharePostCellData> items;
        for (int i = 0; i < count; ++i)
            items.append(SharePostCellData(Platform::MediaAsset::file(ComposerTestSupport::photo(
                QDir(folder.path()), QStringLiteral("photo-%1.png").arg(i), colors.at(i % colors.size())))));
        return items;
    }
    void open(const QList<SharePostCellData> &items)
    {
        composer = ShareStoryboard::instance<SharePostsViewController>();
        ASSERT_TRUE(composer);
        composer->setStoryboard(ShareStoryboard::storyboard());
        composer->setData(items);
        show(std::make_shared<UINavigationController>(composer));
        settle();
    }
    SharePostTableViewCell *row(int r) const
    {
        // The cast gives null for a missing cell as well as for one of another class, so a test
        // asserts on the row where it may be absent.
        return qobject_cast<SharePostTableViewCell *>(composer->tableView->cellForRow({0, r}));
    }
    // The composer in a stack of its own, presented over a plain screen as the share flow shows it; that screen.
    std::shared_ptr<UIViewController> presentOverAScreen(const QList<SharePostCellData> &items)
    {
        composer = ShareStoryboard::instance<SharePostsViewController>();
        composer->setData(items);
        // The plain screen is what presents the flow, so a test can tell that the flow has closed
        // when this root no longer has a presented controller.
        auto root = std::make_shared<UIViewController>();
        show(root);
        root->present(std::make_shared<UINavigationController>(composer), false);
        settle();
        return root;
    }
    SharePostCollectionCell *tile(int r) const
    {
        return qobject_cast<SharePostCollectionCell *>(composer->collectionView->cellForItem({0, r}));
    }
    void chooseSegment(int index)
    {
        composer->segmentControl->setSelectedSegmentIndex(index);
        // The handler takes no argument, so the new index has to be in the control before it is
        // called.
        composer->segmentIndexChanged();
        settle();
    }
    void sharedCaption(const QString &text)
    {
        composer->addSharedCaption();
        settle();
        // A failed assertion here leaves only this helper, not the calling test, whose later
        // checks still run. The text is then handed to the composer as the sheet's delegate,
        // without typing it into the sheet.
        ASSERT_TRUE(composer->textViewController);
        composer->textViewControllerDidPostAction(text, *composer->textViewController);
        settle();
    }
    void rowCaption(int r, const QString &text)
    {
        // The row is looked up afresh at every step and not kept in a variable, so a cell replaced
        // while events settle is not used by mistake.
        row(r)->onTapAddCaption();
        settle();
        ASSERT_TRUE(row(r)->openEditor());
        row(r)->textViewControllerDidPostAction(text, *row(r)->openEditor());
        settle();
    }
    QString shot(const QString &name) const
    {
        // "grid" at scale 2 becomes share-composer-grid-2.0; the scale in the name keeps the two
        // runs from overwriting each other's pictures.
        return QStringLiteral("share-composer-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }

    // Declared before the composer and so destroyed after it: the photo files outlast the
    // fixture's hold on the screen showing them.
    QTemporaryDir folder;
    std::shared_ptr<SharePostsViewController> composer;
};

} // namespace

// One item is one caption row without header or grid; several are at most four tiles, the fourth telling how many
// more there are.
TEST_P(ComposerScreen, LayoutByNumberOfItems)
{
    // An empty `more` means that the label on the last tile has to be hidden.
    struct Case {
        int items;
        int tiles;
        QString more;
    };
    // The number on the fourth tile is the items beyond four: 5 - 4 gives "+ 1 more" and 9 - 4
    // gives "+ 5 more". Exactly four items fill the grid and need no label.
    for (const Case &c :
         {Case{1, 1, {}}, Case{2, 2, {}}, Case{4, 4, {}}, Case{5, 4, "+ 1 more"}, Case{9, 4, "+ 5 more"}}) {
        open(library(c.items));
        SCOPED_TRACE(c.items);
        EXPECT_EQ(composer->title(), QStringLiteral("Share Post"));
        EXPECT_EQ(composer->headerView->isHidden(), c.items == 1);
        EXPECT_EQ(composer->tableView->isHidden(), c.items > 1);
        EXPECT_EQ(composer->collectionView->numberOfItems(0), c.tiles);
        if (c.items == 1) {
            ASSERT_TRUE(row(0));
            EXPECT_EQ(row(0)->addCaptionButton->title(), QStringLiteral("Add Caption..."));
            // The picture arrives some time after the row does, so the screenshot has to wait for
            // it.
            EXPECT_TRUE(waitUntil([&] { return !row(0)->mediaImageView->image().isNull(); }));
            saveScreenshot(shot("one-caption"));
            // The checks below are about the segments and the grid, which a single item does not
            // show.
            continue;
        }
        EXPECT_EQ(composer->segmentControl->selectedSegmentIndex(), 0);
        EXPECT_EQ(composer->segmentControl->titleForSegment(1), QStringLiteral("Unique Captions"));
        ASSERT_TRUE(tile(c.tiles - 1));
        EXPECT_EQ(tile(c.tiles - 1)->moreMediaLabel->isHidden(), c.more.isEmpty());
        if (!c.more.isEmpty()) {
            EXPECT_EQ(tile(3)->moreMediaLabel->text(), c.more);
        }
        // The side is worked out from the viewport, the width the tiles really have, and not from
        // the whole collection view.
        EXPECT_EQ(composer->collectionView->rectForItem({0, 0}).width(),
                  SharePostsViewController::tileSide(composer->collectionView->viewport()->width()));
        if (c.items == 5) {
            EXPECT_TRUE(waitUntil([&] { return !tile(3)->mediaImageView->image().isNull(); }));
            EXPECT_LE(composer->view()->minimumSizeHint().width(), composer->view()->width()) << "nothing pushed out";
            saveScreenshot(shot("grid"));
        }
    }
    // 375 / 2 is 187.5, less 1 is 186.5, cut down to 186. Two tiles then take 372 of the 375, so
    // both fit in one row.
    EXPECT_EQ(SharePostsViewController::tileSide(375), 186) << "half of 375 less a point, in whole pixels";
}

// A shared caption and per-item captions live side by side; the mode at Share decides which one each item gets.
TEST_P(ComposerScreen, SharedAndUniqueCaptionsLiveSideBySide)
{
    // Positions 0 and 2 end up with the same picture and position 1 with another; the caption
    // checks below rely on that order.
    QList<SharePostCellData> items = library(2);
    items.append(items.first()); // the same picture picked twice
    open(items);

    // `stored` tells no caption at all (nullopt) from a caption that is an empty text.
    struct Entry {
        QString typed;
        std::optional<QString> stored;
        QString title;
    };
    // Nothing typed leaves no caption and the button keeps its prompt. Blanks alone are trimmed to
    // an empty text, which still counts as a caption, so the title is empty too. The lake entry
    // must stay last, because the cancel check and the shared mode below expect its text.
    for (const Entry &e : {Entry{"", std::nullopt, "Add Caption..."}, Entry{"   ", QString(""), ""},
                           Entry{"  Summer at the lake \n", QString("Summer at the lake"), "Summer at the lake"}}) {
        sharedCaption(e.typed);
        EXPECT_EQ(composer->sharedCaption, e.stored) << qPrintable(e.typed);
        EXPECT_EQ(composer->addCaptionButton->title(), e.title);
    }
    // Cancelling the entry keeps what was there.
    composer->addSharedCaption();
    settle();
    composer->textViewControllerDidCancel(*composer->textViewController);
    EXPECT_EQ(composer->sharedCaption, QStringLiteral("Summer at the lake"));

    chooseSegment(1);
    EXPECT_FALSE(composer->tableView->isHidden());
    rowCaption(0, QStringLiteral("  Grandma's garden  "));
    rowCaption(1, QStringLiteral("Our new kitten"));
    EXPECT_EQ(row(0)->addCaptionButton->title(), QStringLiteral("Grandma's garden"));
    // Only row 0 was edited. Item 2 has the caption as well because it is the same picture, so a
    // caption belongs to the picture and not to the row.
    EXPECT_EQ(composer->data().at(2).caption, QStringLiteral("Grandma's garden")) << "both picks of the picture";
    EXPECT_TRUE(waitUntil([&] { return !row(2)->mediaImageView->image().isNull(); }));
    saveScreenshot(shot("per-item"));

    // Asks the composer what each item would get in the mode chosen at the moment of the call, so
    // the same lambda serves both modes.
    const auto captions = [this] {
        QList<std::optional<QString>> all;
        for (int i = 0; i < composer->data().size(); ++i)
            all.append(composer->getCaptionForAsset(composer->data().at(i), i));
        return all;
    };
    using Captions = QList<std::optional<QString>>;
    EXPECT_EQ(captions(),
              (Captions{QString("Grandma's garden"), QString("Our new kitten"), QString("Grandma's garden")}));
    chooseSegment(0);
    // All three items now have a caption of their own, yet the shared one is given for each. The
    // round brackets matter: they build three copies of one value, where braces would list the
    // elements.
    EXPECT_EQ(captions(), Captions(3, QString("Summer at the lake")));

    // A cleared row caption is stored as the empty text; the row reads "Add Caption..." again.
    chooseSegment(1);
    // The row differs from the shared button here: blanks leave the shared button with an empty
    // title, while the row returns to its prompt and holds no unique caption, although the item
    // itself stores the empty text.
    rowCaption(1, QStringLiteral(" \n "));
    EXPECT_EQ(composer->data().at(1).caption, QString(""));
    EXPECT_EQ(row(1)->addCaptionButton->title(), QStringLiteral("Add Caption..."));
    EXPECT_FALSE(row(1)->uniqueCaption);
}

// The return key posts what is typed and closes the entry without adding a line break.
TEST_P(ComposerScreen, ReturnKeyPostsTheCaption)
{
    open(library(2));
    composer->addSharedCaption();
    settle();
    // This copy shares ownership, so the editor stays valid in the test after the composer lets go
    // of it.
    auto editor = composer->textViewController;
    ASSERT_TRUE(editor);
    editor->textView()->setPlainText(QStringLiteral("Picnic"));
    // An unrelated, empty text view is passed as the one being edited, so "Picnic" can only come
    // from the open editor. The 6 is the position after its six letters, where the return is
    // typed.
    UITextView dummy;
    EXPECT_FALSE(composer->textViewControllerShouldChangeText(dummy, 6, 0, QStringLiteral("\n")));
    EXPECT_EQ(composer->sharedCaption, QStringLiteral("Picnic"));
    EXPECT_FALSE(composer->textViewController);
    EXPECT_TRUE(composer->textViewControllerShouldChangeText(dummy, 0, 0, QStringLiteral("\n")))
        << "no entry open: the edit goes through";

    chooseSegment(1);
    row(0)->onTapAddCaption();
    settle();
    auto rowEditor = row(0)->openEditor();
    rowEditor->textView()->setPlainText(QStringLiteral("line one\nline two"));
    // The return is reported at position 0 and the whole text is still posted, so where the cursor
    // stands makes no difference.
    EXPECT_FALSE(row(0)->textViewControllerShouldChangeText(dummy, 0, 0, QStringLiteral("\n")));
    EXPECT_EQ(composer->data().at(0).caption, QStringLiteral("line one\nline two")) << "inner breaks stay";
    EXPECT_FALSE(row(0)->openEditor());
}

// Rows and tiles hold the composer weakly, and a tap on either opens the pager at the item's position.
TEST_P(ComposerScreen, RowsAndTilesOpenThePagerWithoutOwningTheComposer)
{
    open(library(3));
    // Counted with the grid up; showing both modes afterwards would raise the number if a row
    // built on the way held the composer strongly.
    const long held = composer.use_count();
    chooseSegment(1);
    chooseSegment(0);
    EXPECT_EQ(composer.use_count(), held) << "rows and tiles keep no reference to the composer";
    tile(2)->onTapMedia();
    settle();
    auto *navigation = composer->navigationController();
    auto pager = std::dynamic_pointer_cast<ShareMediaPageViewController>(navigation->topViewController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->index, 2);
    EXPECT_EQ(pager->data.size(), 3);
    navigation->popViewController(false);
    settle();

    SharePostTableViewCell orphan;
    orphan.initAsset(SharePostCellData(), std::nullopt, 4);
    {
        // This pointer is the sole owner: a count of 1 after the delegate is set proves the row's
        // hold is weak, and the end of the block destroys the composer.
        auto other = std::make_shared<SharePostsViewController>();
        orphan.setMediaViewDelegate(WeakDelegate<ShareMediaViewable>(other));
        EXPECT_EQ(other.use_count(), 1);
    }
    orphan.onTapMedia(); // the composer is gone: nothing happens
}

// Esc (the bar's Cancel) closes the whole share flow; nothing joins the upload queue.
TEST_P(ComposerScreen, CancelClosesTheFlowWithoutUploading)
{
    // The queue is reached through static calls and not through the composer, so posts left by
    // another test would otherwise spoil the check for an empty one.
    PendingPostStore::setAll({});
    const auto root = presentOverAScreen(library(2));
    ASSERT_TRUE(root->presentedViewController());
    QTest::keyClick(composer->view(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(PendingPostStore::all().isEmpty());
    // The fixture still holds the composer after the flow has closed, which is why it can be asked
    // here.
    EXPECT_FALSE(composer->isSharing());
}

// Keys on the caption sheet above the composer are the sheet's: Return finishes the caption and Esc drops it,
// closing the sheet alone; the composer neither shares nor closes meanwhile.
TEST_P(ComposerScreen, KeysOnTheCaptionSheetStayWithTheSheet)
{
    PendingPostStore::setAll({});
    const auto root = presentOverAScreen(library(2));
    // Both rounds use one composer, so the second also shows that a new sheet can be opened after
    // Return has closed the first.
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        composer->addSharedCaption();
        settle();
        // Held weakly so that the test does not keep the sheet alive; the check below accepts a
        // sheet that is destroyed as well as one merely hidden.
        const std::weak_ptr<TextViewController> sheet = composer->textViewController;
        ASSERT_TRUE(sheet.lock());
        ASSERT_TRUE(QApplication::focusWidget()) << "the caption has the keyboard";
        // The key goes to the widget with the focus, as from a real keyboard. Qt passes a key that
        // a widget ignores on to its parents, so one the sheet failed to use could travel further.
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
        EXPECT_FALSE(sheet.lock() && sheet.lock()->view()->isVisible()) << "the sheet closes";
        EXPECT_FALSE(composer->isSharing());
        EXPECT_TRUE(root->presentedViewController()) << "the composer stays";
    }
}

// Files that are no photo or video whatever their names say never reach the upload queue: they are named by their
// place in the list, and the readable items go on without them.
TEST_P(ComposerScreen, UnreadableItemsAreReportedAndLeftOut)
{
    PendingPostStore::setAll({});
    TestBanners::drop();
    const QDir dir(folder.path());
    const auto file = [&](const QString &name, const QByteArray &bytes) {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return SharePostCellData(Platform::MediaAsset::file(out.fileName()));
    };
    QList<SharePostCellData> items = library(1);
    // The list is a photo, three files with false names and a real movie. Places are counted from
    // 1 over the whole list, so the message names items 2, 3 and 4 of 5.
    items << file(QStringLiteral("notes.jpg"), QByteArray("shopping list: eggs, milk\n").repeated(40))
          << file(QStringLiteral("empty.png"), QByteArray())
          << file(QStringLiteral("clip.mp4"), QByteArray("not a movie at all\n").repeated(40))
          << SharePostCellData(Platform::MediaAsset::file(QStringLiteral(TALVIK_MEDIA_FIXTURES "/red.mp4")));
    // Makes sure the false files do pass for media by their names; otherwise they could be turned
    // down for their type before their contents mattered.
    for (int i = 1; i < 4; ++i)
        ASSERT_NE(items.at(i).asset->mediaType, Platform::MediaAsset::MediaType::unknown) << i;

    const auto root = presentOverAScreen(items);
    composer->onShare();
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }));
    settle();
    const QList<PendingPostPtr> queued = PendingPostStore::all();
    EXPECT_EQ(queued.size(), 2) << "the photo and the movie";
    EXPECT_TRUE(
        TestBanners::texts().contains(QStringLiteral("Unable to process media. Item 2 of 5, Item 3 of 5, Item 4 of 5")))
        << qPrintable(TestBanners::texts().join('|'));
    // The loop runs over the test's own copy of the list, so taking posts out of the queue does
    // not disturb it.
    for (const PendingPostPtr &post : queued)
        post->removeFromQueue();
    TestBanners::drop();
}

// Each test above runs once per value, and GetParam() returns the value of the current run.
INSTANTIATE_TEST_SUITE_P(FontScales, ComposerScreen, ::testing::Values(1.0, 2.0));
