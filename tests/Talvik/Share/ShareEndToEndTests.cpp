// Sharing against the local backend: three pictures from the person's Pictures folder, captioned and shared, become
// three feed posts in the chosen order, the originals untouched and the app's copies gone; an item that cannot be
// read is reported and never uploaded, and a failed upload shows on the pending posts screen.
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UISegmentedControl.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Feed/FeedStoryboard.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Share/Composer/SharePostTableViewCell.h"
#include "Talvik/Share/Composer/SharePostsViewController.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewCell.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewController.h"
#include "Talvik/Share/ShareStoryboard.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"
#include "tests/Talvik/Share/ComposerTestSupport.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/UITest.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QStandardPaths>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Reads the whole file and hashes it with SHA-256, so a digest taken before a share and one taken
// after it are equal only if the original kept its bytes.
QByteArray digest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each test starts with an empty post queue, no app copies on disk and a session on its own
// backend member. Results on the feed are measured against the count in before, so posts the
// relative already has do not disturb them.
class ShareEndToEnd : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown,
        // which copes with a composer that was never made.
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        PendingPostStore::setAll({});
        // The app's copies left by earlier tests, so that those found at the end are this test's own.
        QDir(Platform::OwnedMediaFiles::folder()).removeRecursively();
        // Uploads are resumed only after the queue and the folder have been emptied, so no post of
        // an earlier test is stored when they may run again.
        MediaUploadManager::shared().resume();
        pictures = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Holiday");
        // Creates the Holiday folder itself together with any missing parents, and does no harm if
        // it already exists.
        pictures.mkpath(QStringLiteral("."));
        before = relativePostIds().size();
    }
    void TearDown() override
    {
        // The fixture gives up its hold on the composer before the base class tears down.
        composer.reset();
        UITest::TearDown();
    }
    // The relative's posts as the feed lists them, newest first.
    QList<QJsonObject> relativePosts()
    {
        // The backend is asked anew on each call, which lets waitUntil poll this list until a post
        // arrives.
        QList<QJsonObject> posts;
        for (const QJsonValue &row : backend.stored(QStringLiteral("posts")))
            if (row[QStringLiteral("author_id")].toInteger() == DevBackend::Demo::relativeId)
                posts.append(row.toObject());
        // Larger ids come first, which reads as newest first because a later post gets a larger
        // id.
        std::sort(posts.begin(), posts.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a[QStringLiteral("id")].toInteger() > b[QStringLiteral("id")].toInteger();
        });
        return posts;
    }
    QList<qint64> relativePostIds()
    {
        QList<qint64> ids;
        for (const QJsonObject &post : relativePosts())
            ids.append(post[QStringLiteral("id")].toInteger());
        return ids;
    }
    // The composer receives its items before it is presented. The root is kept because the tests
    // recognise a closed composer by root no longer presenting anything.
    void open(const QList<SharePostCellData> &items)
    {
        composer = ShareStoryboard::instance<SharePostsViewController>();
        composer->setData(items);
        root = std::make_shared<UIViewController>();
        show(root);
        root->present(std::make_shared<UINavigationController>(composer), false);
        settle();
    }
    // True when the store has no post waiting or uploading and the manager counts none either. A
    // failed post does not stand in the way, so this can hold while the store is not empty.
    bool drained()
    {
        return PendingPostStore::countWaitingOrUploading() == 0 && MediaUploadManager::shared().count() == 0;
    }
    // Lists plain files directly in the folder; a folder that does not exist gives an empty list
    // too.
    QStringList ownedFiles() { return QDir(Platform::OwnedMediaFiles::folder()).entryList(QDir::Files); }

    E2EBackend backend;
    QDir pictures;
    qsizetype before = 0;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<SharePostsViewController> composer;
};

} // namespace

TEST_F(ShareEndToEnd, ThreePicturesBecomeThreePostsInTheChosenOrder)
{
    // JPEG bytes under a .png name among them.
    const QStringList files{ComposerTestSupport::photo(pictures, "beach.png", QColor(0x4f, 0xc3, 0xf7), "JPEG"),
                            ComposerTestSupport::photo(pictures, "garden.jpg", QColor(0x81, 0xc7, 0x84), "JPEG"),
                            ComposerTestSupport::photo(pictures, "kitten.png", QColor(0xff, 0xb7, 0x4d), "PNG")};
    // The digests are taken before the composer is given the files, so a change at any later step
    // would show.
    QList<QByteArray> originals;
    QList<SharePostCellData> items;
    for (const QString &file : files) {
        originals.append(digest(file));
        items.append(SharePostCellData(Platform::MediaAsset::file(file)));
    }
    open(items);

    // A shared caption is entered first and the mode is then switched to a caption per row. The
    // posts must end up with the row captions, with no trace of "Our holiday".
    composer->addSharedCaption();
    settle();
    composer->textViewControllerDidPostAction(QStringLiteral("Our holiday"), *composer->textViewController);
    composer->segmentControl->setSelectedSegmentIndex(1);
    // The index was set from code, so the test calls the change handler itself.
    composer->segmentIndexChanged();
    settle();
    const QStringList captions{"At the beach", "In the garden", "The kitten"};
    for (int r = 0; r < 3; ++r) {
        auto *row = qobject_cast<SharePostTableViewCell *>(composer->tableView->cellForRow({0, r}));
        // The cast gives null if the row is missing or of another class, so the test stops here
        // before using it.
        ASSERT_TRUE(row);
        row->onTapAddCaption();
        settle();
        row->textViewControllerDidPostAction(captions.at(r), *row->openEditor());
    }
    settle();

    composer->onShare();
    composer->onShare(); // a second tap posts nothing twice
    EXPECT_TRUE(composer->isSharing());
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }, 20s)) << "the composer closes";
    // Three new posts on the backend are not enough: the queue must have settled as well before
    // the store is examined.
    ASSERT_TRUE(waitUntil([&] { return relativePostIds().size() == before + 3 && drained(); }, 30s));
    // The road takes the submitted posts out a second later, and then has nothing more on its way.
    ASSERT_TRUE(
        waitUntil([] { return PendingPostStore::all().isEmpty() && !MediaUploadManager::shared().isBusy(); }, 10s));
    composer->onShare(); // and a late tap on a closed composer posts nothing either
    // The condition is never true, so this simply keeps events running for half a second, time for
    // a stray post from the late tap to reach the count below.
    waitUntil([] { return false; }, 500ms);

    const QList<QJsonObject> posts = relativePosts();
    ASSERT_EQ(posts.size(), before + 3);
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts.append(posts.at(i)[QStringLiteral("text")].toString());
    // With ids sorted downwards, "At the beach" must have the largest of the three new ids and
    // "The kitten" the smallest, so the last chosen picture has to be posted first.
    EXPECT_EQ(texts, captions) << "newest first reads in the order chosen";
    // At least three, not exactly three, since the backend may hold other media.
    EXPECT_EQ(backend.stored(QStringLiteral("media")).size() >= 3, true);
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(digest(files.at(i)), originals.at(i)) << qPrintable(files.at(i));
    EXPECT_TRUE(PendingPostStore::all().isEmpty());
    EXPECT_EQ(ownedFiles(), QStringList()) << "the app's copies leave with their posts";
}

TEST_F(ShareEndToEnd, AnUnreadableItemIsReportedAndAFailedUploadWaitsOnThePendingPostsScreen)
{
    const QString photo = ComposerTestSupport::photo(pictures, "cake.png", QColor(0xf0, 0x62, 0x92), "PNG");
    const QString gone = ComposerTestSupport::photo(pictures, "gone.png", Qt::gray, "PNG");
    // The asset is made while the file still exists and the file is removed afterwards, so the
    // composer is handed an item that looks ordinary but can no longer be read.
    const auto goneAsset = Platform::MediaAsset::file(gone);
    QFile::remove(gone);
    const qsizetype uploadsBefore = backend.stored(QStringLiteral("media")).size();
    // Armed before sharing so that the photo's first upload meets the failure; when the post is
    // sent again further down, it must get through.
    backend.failNext(QStringLiteral("/media/upload"), 1, 200, 7301);

    open({SharePostCellData(Platform::MediaAsset::file(photo)), SharePostCellData(goneAsset)});
    composer->onShare();
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }, 20s))
        << "the readable item goes on without the other";
    // The failed post counts as neither waiting nor uploading, so drained() holds although one
    // post is still stored.
    ASSERT_TRUE(waitUntil([&] { return PendingPostStore::countFailed() == 1 && drained(); }, 30s));
    EXPECT_EQ(PendingPostStore::all().size(), 1) << "the unreadable item never joined the queue";
    // Neither item left a media record: one upload failed and the other was never started.
    EXPECT_EQ(backend.stored(QStringLiteral("media")).size(), uploadsBefore);
    const QStringList banners = TestBanners::texts();
    // The banner counts from one: gone.png is the second of the two items passed to open().
    EXPECT_TRUE(banners.contains(QStringLiteral("Unable to process media. Item 2 of 2")))
        << qPrintable(banners.join('|'));

    auto navigation = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
    root->present(navigation, false);
    auto screen = std::make_shared<PendingPostTableViewController>();
    navigation->pushViewController(screen, false);
    settle();
    // The screen is still on top after settling because a failed post remains to be dealt with.
    ASSERT_EQ(navigation->topViewController(), screen);
    auto *row = qobject_cast<PendingPostTableViewCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->retryButton->isHidden());
    EXPECT_TRUE(waitUntil([&] { return !row->preview->image().isNull(); })) << "the app's copy is still there";
    saveScreenshot(QStringLiteral("share-pending-after-failed-upload"));
    // The first screen is popped so that the one found above the feed later can only have been
    // opened by the header.
    navigation->popViewController(false);
    settle();

    // The feed's upload header opens the same screen: its Retry sends the post again, and the screen leaves by
    // itself once the post is on the feed.
    auto feed = std::make_shared<FeedTableViewController>();
    feed->setStoryboard(FeedStoryboard::storyboard());
    // The pointer owns the header and, being declared after the feed, destroys it before the feed
    // goes; header below merely points to the same widget.
    std::unique_ptr<QWidget> shown(AppFeatures::shared().pendingPosts->makeUploadHeader(*feed));
    auto *header = qobject_cast<UploadTableHeaderReplaceableView *>(shown.get());
    ASSERT_TRUE(header);
    navigation->pushViewController(feed, false);
    settle();
    header->onTapViewProgress();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<PendingPostTableViewController>(navigation->topViewController()));
    // One more post than before: the photo alone arrives, as the unreadable item was never queued.
    ASSERT_TRUE(waitUntil([&] { return relativePostIds().size() == before + 1; }, 30s));
    // Nothing in the test pops the screen, so the feed being on top again shows that it left by
    // itself.
    EXPECT_TRUE(waitUntil([&] { return navigation->topViewController() == feed; }, 10s));
}
