/*
 * Drives the share sheet from the host's items to what the person sees: previews, counts,
 * captions, refusals, the login check and the step to the progress screen. A test hands a context
 * to open(), which builds and shows a new sheet, and then waits for one of two outcomes: a share
 * model when the items are accepted, or an alert when they are not. Where a test opens several
 * sheets, it drops the window before the next one, while the fixture's completion counter keeps
 * running unless it is set back. The last test needs no sheet and asks a single attachment
 * directly.
 */
#include "Platform/UI/UIScreen.h"
#include "tests/Ombrine/ShareFakes.h"
#include "tests/support/RouteTables.h"
#include "tests/support/UITest.h"

#include "Core/Model/LocalMedia.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Ombrine/Share/OmbrineStoryboard.h"
#include "Ombrine/Share/ShareAttachment.h"
#include "Ombrine/Share/ShareModel.h"
#include "Ombrine/Share/ShareViewController.h"
#include "Ombrine/Upload/UploadProgressViewController.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIStoryboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace Ombrine;
using Type = ShareAttachment::AttachmentType;
using Mode = UIImageView::ContentMode;

namespace {

class ShareSheet : public UITest {
protected:
    // The in-memory keychain is put in place before the session is written; the other way round
    // the login would land in whichever keychain was shared until then.
    void SetUp() override
    {
        UITest::SetUp();
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        Keychain::setSession(QStringLiteral("session-token"));
    }
    void TearDown() override
    {
        // Released by hand, since as members they would live on past UITest::TearDown() until the
        // fixture itself is destroyed.
        share.reset();
        navigation.reset();
        UITest::TearDown();
        // The scale is set for the whole process, so a test that ended at 2.0 would otherwise hand
        // it to the next one.
        UIFont::setFontScale(1.0);
    }

    // The sheet over the host's items; waits until it has read them (or shown why not).
    void open(std::shared_ptr<ExtensionContext> context)
    {
        navigation = std::dynamic_pointer_cast<UINavigationController>(
            OmbrineStoryboard::storyboard()->instantiateInitialViewController());
        share = std::dynamic_pointer_cast<ShareViewController>(navigation->topViewController());
        // The context has to be in place before show(), because appearing is what makes the sheet
        // look at its items.
        share->extensionContext = std::move(context);
        show(navigation);
        // The providers answer on other threads, so tests that depend on the result still wait for
        // the model or the alert after this.
        settle();
    }

    // Null both when nothing is presented and when something other than an alert is. The pointer
    // is borrowed from the navigation controller, so ask again instead of keeping it.
    UIAlertController *alert() const
    {
        return dynamic_cast<UIAlertController *>(navigation->presentedViewController().get());
    }

    // The number gives both the file name and the hue: photoAt(2) is p2.jpg at hue 120. Qt takes
    // hues below 360, so 5 is the highest number that still gives a valid colour.
    std::shared_ptr<FakeProvider> photoAt(int i)
    {
        return photo(photoFile(folder.filePath(QStringLiteral("p%1.jpg").arg(i)), QColor::fromHsv(60 * i, 180, 220)));
    }

    // The sheet asks whether the network is up as it appears.
    const RouteTables online{true};
    QTemporaryDir folder;
    // Raised when a context made with its address is completed. It adds up over the sheets of one
    // test.
    int completions = 0;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<ShareViewController> share;
};

} // namespace

// The sheet has three preview places. One item uses the first and is fitted whole, several are
// cropped to fill theirs, so five photos give three previews and the text "5 Photos". A single
// photo has no count, and photos mixed with a video are counted together as "Items".
TEST_F(ShareSheet, PreviewsCountAndCaptionPromptFollowWhatIsShared)
{
    // The content is a JPEG in spite of the name; the picture for the video is the still that
    // movie() offers as its preview.
    const QString clip = photoFile(folder.filePath("clip.mov"), Qt::black);
    struct Case {
        const char *what;
        // A function instead of a ready list, so that the files are written and the providers made
        // when the case's turn comes.
        std::function<QList<std::shared_ptr<ItemProvider>>()> items;
        int previews;
        Mode mode;
        QString count;
    } cases[] = {
        {"one photo", [&] { return QList<std::shared_ptr<ItemProvider>>{photoAt(0)}; }, 1, Mode::scaleAspectFit, ""},
        {"five photos",
         [&] {
             QList<std::shared_ptr<ItemProvider>> items;
             for (int i = 0; i < 5; ++i)
                 items << photoAt(i);
             return items;
         },
         3, Mode::scaleAspectFill, "5 Photos"},
        {"two photos and a video",
         [&] {
             return QList<std::shared_ptr<ItemProvider>>{photoAt(0), photoAt(1), movie(clip)};
         },
         3, Mode::scaleAspectFill, "3 Items"},
        {"two videos",
         [&] {
             return QList<std::shared_ptr<ItemProvider>>{movie(clip), movie(clip)};
         },
         2, Mode::scaleAspectFill, "2 Videos"},
    };
    for (const Case &c : cases) {
        open(contextOf(c.items()));
        ASSERT_TRUE(waitUntil([&] { return share->shareModel() != nullptr; })) << c.what;
        // There are three views whatever is shared; a place without a preview is told by its null
        // image.
        const auto views = share->previewImagesViews();
        // Previews arrive in any order: a video's frame may come before a photo's picture.
        ASSERT_TRUE(waitUntil([&] {
            for (int i = 0; i < c.previews; ++i)
                if (views[size_t(i)]->image().isNull())
                    return false;
            return true;
        })) << c.what;
        for (int i = 0; i < 3; ++i) {
            // Places past the expected number must stay empty: with two videos, i = 2 has to hold
            // a null image. This can be checked only now that the expected previews are in.
            EXPECT_EQ(!views[size_t(i)]->image().isNull(), i < c.previews) << c.what << " preview " << i;
            if (i < c.previews) {
                EXPECT_EQ(views[size_t(i)]->contentMode(), c.mode) << c.what;
            }
        }
        EXPECT_EQ(share->attachmentCountLabel()->text(), c.count) << c.what;
        EXPECT_FALSE(share->addCaptionView()->isHidden()) << c.what;
        EXPECT_TRUE(share->captionView()->isHidden()) << c.what;
        // The finished sheet's window goes before the next case opens its own, so the two are
        // never on screen together.
        window.reset();
        settle();
    }
}

// A link decides the outcome even next to a photo and a text: the mixed case ends exactly as the
// link alone does. Text by itself gets the general failure message instead. No case yields a share
// model, and running the alert's single button completes the request.
TEST_F(ShareSheet, LinksAndUnsupportedContentAreRefusedWithTheirAlertAndCloseTheShare)
{
    const auto link = [] {
        return std::make_shared<FakeProvider>(QStringList{TypeIdentifier::url}, QUrl("https://example.org"));
    };
    const auto text = [] { return std::make_shared<FakeProvider>(QStringList{"public.plain-text"}, QString("hi")); };
    struct Case {
        const char *what;
        QList<std::shared_ptr<ItemProvider>> items;
        QString title;
        QString message;
        QString button;
    } cases[] = {
        {"a link",
         {link()},
         "Unable to Share",
         "Sorry, sharing links is not supported by Lorvane at this time.",
         "Close"},
        {"a photo and a link and text",
         {photoAt(0), text(), link()},
         "Unable to Share",
         "Sorry, sharing links is not supported by Lorvane at this time.",
         "Close"},
        {"plain text", {text()}, "Upload failed.", "Upload failed. Please retry from the Lorvane app", "Close"},
    };
    for (const Case &c : cases) {
        // Set back for each case, because the wait at its end is for exactly one completion.
        completions = 0;
        open(contextOf(c.items, &completions));
        ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; })) << c.what;
        EXPECT_EQ(share->shareModel(), nullptr) << c.what;
        EXPECT_EQ(alert()->alertTitle(), c.title) << c.what;
        EXPECT_EQ(alert()->message(), c.message) << c.what;
        // Stops the test if the list is not of one action, as front() on an empty list would be
        // undefined.
        ASSERT_EQ(alert()->actions().size(), 1u);
        EXPECT_EQ(alert()->actions().front()->title(), c.button);
        // Runs the action's handler directly in place of a mouse click. The request may be
        // completed a little later, hence the wait.
        alert()->actions().front()->run();
        EXPECT_TRUE(waitUntil([&] { return completions == 1; })) << c.what;
        window.reset();
        settle();
    }
}

TEST_F(ShareSheet, OnePhotoFillsTheSheetWithItsPreviewAndTheCaptionPrompt)
{
    for (double scale : {1.0, 2.0}) {
        // Set before the sheet is built, so that its labels take their size from this scale from
        // the start.
        UIFont::setFontScale(scale);
        open(contextOf({photo(photoFile(folder.filePath("wide.jpg"), QColor(70, 130, 180), 160, 90))}));
        ASSERT_TRUE(waitUntil([&] { return !share->imageView()->image().isNull(); }));
        EXPECT_EQ(share->addCaptionLabel()->text(), "Add a caption...");
        EXPECT_EQ(navigation->topViewController()->navigationItem().leftBarButtonItem()->title(), "Cancel");
        EXPECT_EQ(navigation->topViewController()->navigationItem().rightBarButtonItem()->title(), "Share");
        // One decimal in the name keeps the rounds apart: the pictures end in 1.0 and 2.0.
        saveScreenshot(QStringLiteral("ombrine-share-sheet-one-photo-%1").arg(scale, 0, 'f', 1));
        window.reset();
        settle();
    }
}

// The missing login shows in three places: the alert, the absent share model and a Share button
// that cannot be pressed. Dismissing the alert completes the request, so the host is not left
// waiting.
TEST_F(ShareSheet, WithoutALoginTheSheetSaysSoAndReadsNothing)
{
    // Takes back the session that SetUp() stored; it stays away for both rounds.
    Keychain::setSession(std::nullopt);
    for (const double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        completions = 0;
        open(contextOf({photoAt(0)}, &completions));
        ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
        EXPECT_EQ(alert()->message(), "You must first login to Lorvane to upload media.");
        EXPECT_EQ(alert()->actions().front()->title(), "OK");
        EXPECT_EQ(share->shareModel(), nullptr);
        settle();
        // Share, behind the alert, shows it cannot be used.
        const auto shareItem = share->navigationItem().rightBarButtonItem();
        // The item and the button drawn for it are checked separately: a disabled item is of no
        // use if the widget on screen still takes a click.
        ASSERT_TRUE(shareItem);
        EXPECT_FALSE(shareItem->isEnabled());
        // Without this flag the loop would also pass when no button with the text "Share" was
        // found.
        bool shownShare = false;
        for (const QAbstractButton *button : navigation->view()->findChildren<QAbstractButton *>())
            if (button->text() == "Share") {
                shownShare = true;
                EXPECT_FALSE(button->isEnabled());
            }
        EXPECT_TRUE(shownShare);
        saveScreenshot(QStringLiteral("ombrine-share-sheet-logged-out-%1").arg(scale, 0, 'f', 1));
        alert()->actions().front()->run();
        EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
        window.reset();
        settle();
    }
}

// No attachment list at all is a failure and brings up the alert. A list that is there but empty
// is accepted: it gives a model with no attachments, an empty count and no alert.
TEST_F(ShareSheet, NoContentAndAnEmptyListDiffer)
{
    open(std::make_shared<ExtensionContext>(QList<ExtensionItem>{ExtensionItem{std::nullopt}}));
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), "Upload failed. Please retry from the Lorvane app");

    window.reset();
    open(contextOf({}));
    ASSERT_TRUE(waitUntil([&] { return share->shareModel() != nullptr; }));
    EXPECT_TRUE(share->shareModel()->attachments().isEmpty());
    EXPECT_EQ(share->attachmentCountLabel()->text(), "");
    EXPECT_EQ(alert(), nullptr);
}

// The caption travels both ways. Text typed once reaches every attachment, a caption already on
// the attachments appears in the text area when the model is set, and clearing the text empties it
// on all of them. Cancel then completes the request exactly once.
TEST_F(ShareSheet, OneCaptionIsTypedForEveryItemAndCancelCompletesTheRequest)
{
    open(contextOf({photoAt(0), photoAt(1), photoAt(2)}, &completions));
    ASSERT_TRUE(waitUntil([&] { return share->shareModel() != nullptr; }));
    share->addCaptionButtonPressed();
    settle();
    EXPECT_TRUE(share->addCaptionView()->isHidden());
    EXPECT_FALSE(share->captionView()->isHidden());
    EXPECT_EQ(share->captionHeaderLabel()->text(), "Caption");

    // Goes in through the text view, as typing does, so the sheet itself has to pass the text on
    // to the attachments.
    share->captionTextView()->insertText(QStringLiteral("Summer at the lake"));
    for (const auto &attachment : share->shareModel()->attachments())
        EXPECT_EQ(attachment->caption(), "Summer at the lake");
    for (double scale : {1.0, 2.0}) {
        UIFont::setFontScale(scale);
        window.reset();
        settle();
        const auto model = share->shareModel();
        open(contextOf({photoAt(0), photoAt(1), photoAt(2)}, &completions));
        ASSERT_TRUE(waitUntil([&] { return share->shareModel() != nullptr; }));
        // Written straight to the attachments, past the text view, so the sheet does not show it
        // yet.
        for (const auto &attachment : share->shareModel()->attachments())
            attachment->setCaption(QStringLiteral("Summer at the lake, with everyone who came along"));
        // Setting the same model again makes the sheet read the captions: it opens the caption
        // area and fills in the text.
        share->setShareModel(share->shareModel());
        ASSERT_TRUE(waitUntil([&] { return !share->thirdImageView()->image().isNull(); }));
        saveScreenshot(QStringLiteral("ombrine-share-sheet-%1").arg(scale, 0, 'f', 1));
        // The caption area shows the caption the share comes back with.
        EXPECT_FALSE(share->captionView()->isHidden());
        EXPECT_EQ(share->captionTextView()->text(), "Summer at the lake, with everyone who came along");
    }

    // From here on this is the sheet of the last round, the one opened at scale 2.0.
    share->captionTextView()->clear();
    for (const auto &attachment : share->shareModel()->attachments())
        EXPECT_EQ(attachment->caption(), "");
    // The contexts opened in this test share one counter, so the change is checked and not the
    // total.
    const int before = completions;
    share->cancelButtonPressed();
    EXPECT_EQ(completions, before + 1);
}

// Esc cancels the sheet wherever the keyboard is: in the caption, or nowhere in particular.
TEST_F(ShareSheet, EscCancelsWhereverTheFocusIs)
{
    for (const bool inCaption : {true, false}) {
        SCOPED_TRACE(inCaption ? "caption" : "no focus");
        open(contextOf({photoAt(0)}, &completions));
        ASSERT_TRUE(waitUntil([&] { return share->shareModel() != nullptr; }));
        // Both rounds open the caption area first; they differ only in whether the focus is then
        // put into it or taken away.
        share->addCaptionButtonPressed();
        settle();
        if (inCaption)
            share->captionTextView()->setFocus();
        else if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        settle();
        const int before = completions;
        // A key needs a widget to go to. With no focus widget left, the screen's main widget gets
        // it, so the sheet has to hear Esc from there as well.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : UIScreen::main().widget();
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
        EXPECT_EQ(completions, before + 1);
        window.reset();
        settle();
    }
}

// The offset grows by the keyboard's height, here 260. A second notice that it is shown, this time
// without a frame, neither adds the height again nor loses it, and hiding the keyboard brings back
// the starting offset.
TEST_F(ShareSheet, TheKeyboardRaisesTheCaptionAreaByItsHeight)
{
    open(contextOf({photoAt(0)}));
    const int initial = share->initialCaptionBottomOffset();
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::didShowNotification(), {},
                                                       {{UIKeyboard::frameEndUserInfoKey, QRect(0, 400, 375, 260)}});
    EXPECT_EQ(share->captionViewBottomConstraint(), initial + 260);
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::didShowNotification());
    EXPECT_EQ(share->captionViewBottomConstraint(), initial + 260);
    Platform::NotificationCenter::defaultCenter().post(UIKeyboard::didHideNotification());
    EXPECT_EQ(share->captionViewBottomConstraint(), initial);
}

// An empty share is enough, since only the hand-over is looked at. Both screens must hold the very
// same model object, not an equal one: the comparison is between pointers.
TEST_F(ShareSheet, ShareHandsTheSameModelToTheProgressScreen)
{
    open(contextOf({}));
    ASSERT_TRUE(waitUntil([&] { return share->shareModel() != nullptr; }));
    share->shareButtonPressed();
    settle();
    auto *progress = dynamic_cast<UploadProgressViewController *>(navigation->topViewController().get());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->shareModel, share->shareModel());
    // The progress screen refers to its delegate weakly, hence lock(). The cast makes both sides
    // pointers to the same base class, so that they can be compared.
    EXPECT_EQ(progress->uploadControllerDelegate.lock().get(), static_cast<UploadControllerDelegate *>(share.get()));
}

TEST(ShareAttachments, APhotoGivenOnlyAsDataPreviewsButGivesNoLocalMediaToUpload)
{
    const QByteArray jpeg = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture(Qt::red).save(&buffer, "JPEG");
        return bytes;
    }();
    // The provider claims to be an image and a link at once and delivers bytes, not a file. The
    // image type takes precedence.
    const ShareAttachment attachment(
        std::make_shared<FakeProvider>(QStringList{TypeIdentifier::image, TypeIdentifier::url}, jpeg));
    EXPECT_EQ(attachment.attachmentType(), Type::image);
    // The host answers on a worker thread: the flags say when the answer is complete.
    std::optional<QImage> preview;
    std::atomic<bool> previewed = false;
    attachment.getPreviewImage([&](const std::optional<QImage> &image) {
        // The value is stored before the flag is raised. In the other order the waiting thread
        // could read the optional while it is still being written.
        preview = image;
        previewed = true;
    });
    ASSERT_TRUE(waitUntil([&] { return previewed.load(); }));
    ASSERT_TRUE(preview);
    // 64 by 48 is the default size of picture(), so the preview was decoded from the bytes at full
    // size.
    EXPECT_EQ(preview->size(), QSize(64, 48));
    std::atomic<bool> answered = false;
    // Starts out filled, so that finding it empty at the end proves the callback delivered an
    // empty answer.
    std::optional<LocalMedia> media = LocalMedia(QUrl(), MediaType::audio);
    attachment.loadLocalMedia([&](const std::optional<LocalMedia> &m) {
        media = m;
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }));
    EXPECT_FALSE(media);
}
