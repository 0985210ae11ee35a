// The pending posts screen: rows and their states from the store, the bar buttons, the notifications of the
// upload pipeline, Clear with its confirmation, and leaving once nothing is left to follow.
#include "Core/Model/PendingPost.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewCell.h"
#include "Talvik/Share/PendingPosts/PendingPostTableViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/ImageView/ActivityIndicatedImageView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/Talvik/Share/ComposerTestSupport.h"
#include "tests/support/Banners.h"
#include "tests/support/UITest.h"
#include "tests/support/UnnamedButtons.h"

#include <QFile>
#include <QUrl>

namespace {

class PendingPostsScreen : public ScaledUITest {
protected:
    void SetUp() override
    {
        ScaledUITest::SetUp();
        PendingPostStore::setAll({});
        root = std::make_shared<UIViewController>();
        navigation = std::make_shared<UINavigationController>(root);
        show(navigation);
    }
    void TearDown() override
    {
        screen.reset();
        // A retry starts an upload run that outlives the screen; with no backend it soon fails, and its failure
        // notice and banner belong to this test, not to the rows of the next one.
        EXPECT_TRUE(waitUntil([] { return !MediaUploadManager::shared().isBusy(); }));
        settle();
        TestBanners::drop();
        PendingPostStore::setAll({});
        ScaledUITest::TearDown();
    }

    // A post whose file is a photo copy the app owns.
    PendingPostPtr post(PendingPostStatus status, const QString &color = QStringLiteral("teal"))
    {
        const QString file = ComposerTestSupport::photo(QDir(Platform::OwnedMediaFiles::folder()),
                                                        QStringLiteral("%1.jpg").arg(++made), QColor(color), "JPEG");
        return PendingPost::create(QUrl::fromLocalFile(file).toString(), QStringLiteral("image"),
                                   QStringLiteral("caption"), status, QDateTime::currentDateTimeUtc(), 0, 0,
                                   std::nullopt);
    }
    void open()
    {
        screen = std::make_shared<PendingPostTableViewController>();
        navigation->pushViewController(screen, false);
        settle();
    }
    PendingPostTableViewCell *row(int r) const
    {
        return qobject_cast<PendingPostTableViewCell *>(screen->tableView()->cellForRow({0, r}));
    }
    bool shown() const { return navigation->topViewController() == screen; }
    bool buttonsEnabled() const
    {
        return screen->clearBarButtonItem->isEnabled() && screen->retryBarButtonItem->isEnabled();
    }
    QString shot(const QString &name) const
    {
        return QStringLiteral("share-pending-%1-%2").arg(name).arg(GetParam(), 0, 'f', 1);
    }

    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<PendingPostTableViewController> screen;
    int made = 0;
};

} // namespace

TEST_P(PendingPostsScreen, LeavesAtOnceWhenNothingWaitsUploadsOrFailed)
{
    for (const auto &statuses :
         QList<QList<PendingPostStatus>>{{},
                                         {PendingPostStatus::successful},
                                         {PendingPostStatus::successful, PendingPostStatus::ombrine_pending}}) {
        PendingPostStore::setAll({});
        for (PendingPostStatus status : statuses)
            post(status);
        open();
        EXPECT_FALSE(shown()) << statuses.size() << " posts";
        navigation->popToRootViewController(false);
    }
}

TEST_P(PendingPostsScreen, RowsFollowTheirStatusAndTheUploadNotifications)
{
    const auto waiting = post(PendingPostStatus::waiting);
    const auto failed = post(PendingPostStatus::failed, QStringLiteral("orange"));
    const auto shared = post(PendingPostStatus::ombrine_pending, QStringLiteral("purple"));
    open();
    ASSERT_TRUE(shown());
    EXPECT_EQ(row(0)->title->text(), QStringLiteral("Item 1 of 3"));
    EXPECT_EQ(row(0)->progressLabel->text(), QStringLiteral("Waiting..."));
    EXPECT_FALSE(row(1)->retryButton->isHidden());
    EXPECT_EQ(row(1)->retryLabel->text(), QStringLiteral("Error uploading item"));
    EXPECT_FALSE(row(2)->progressLabel->isHidden()) << "a share-program post waits like any other";
    EXPECT_TRUE(buttonsEnabled()) << "one failed post enables Clear and Retry";
    EXPECT_TRUE(waitUntil([&] { return !row(1)->preview->image().isNull(); }));
    saveScreenshot(shot("failed-item"));

    // The pipeline's notifications, with the ids as objects.
    NotificationCenterExt::post(NotificationNameExt::mediaUploadStartWithID(), waiting->id());
    settle();
    EXPECT_FALSE(row(0)->activityIndicator->isHidden());
    EXPECT_TRUE(row(0)->progressLabel->isHidden());
    NotificationCenterExt::post(NotificationNameExt::mediaUploadCompleteWithID(), waiting->id());
    settle();
    EXPECT_EQ(row(0)->progressLabel->text(), QStringLiteral("Complete"));
    // Objects that are no ids change no row.
    // By name: the event itself takes only an id.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadErrorWithID().name,
                                                       QStringLiteral("7"));
    settle();
    EXPECT_EQ(row(0)->progressLabel->text(), QStringLiteral("Complete"));

    // A failed submission marks every visible row, the successful one too.
    NotificationCenterExt::post(NotificationNameExt::mediaUploadErrorSubmittingPosts());
    settle();
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(row(r)->retryButton->isHidden()) << r;
}

// Posts of an earlier batch leave the store once submitted while their rows are still on screen: what the pipeline
// says of a post reaches that post's own row.
TEST_P(PendingPostsScreen, NotificationsReachThePostsOwnRowAfterOthersLeftTheStore)
{
    const auto posted = post(PendingPostStatus::successful);
    const auto next = post(PendingPostStatus::waiting, QStringLiteral("orange"));
    open();
    ASSERT_TRUE(shown());
    posted->removeFromQueue();
    ASSERT_EQ(screen->tableView()->numberOfRows(0), 2) << "the rows stay until the table reloads";
    NotificationCenterExt::post(NotificationNameExt::mediaUploadStartWithID(), next->id());
    settle();
    EXPECT_FALSE(row(1)->activityIndicator->isHidden());
    EXPECT_TRUE(row(0)->activityIndicator->isHidden()) << "the posted item's row shows no upload";
    NotificationCenterExt::post(NotificationNameExt::mediaUploadErrorSubmittingPosts());
    settle();
    EXPECT_FALSE(row(1)->retryButton->isHidden());
    EXPECT_TRUE(row(0)->retryButton->isHidden()) << "a post no longer stored is not offered again";
}

TEST_P(PendingPostsScreen, ClearAndRetryAreEnabledOnlyWhileAPostHasFailed)
{
    post(PendingPostStatus::waiting);
    post(PendingPostStatus::successful);
    open();
    ASSERT_TRUE(shown());
    EXPECT_FALSE(screen->clearBarButtonItem->isEnabled());
    EXPECT_FALSE(screen->retryBarButtonItem->isEnabled());
    EXPECT_EQ(unnamedIconButtons(navigation->view()), "");
    screen->clearFailedPosts();
    settle();
    EXPECT_EQ(ComposerTestSupport::topPresented(), navigation) << "Clear without failures asks nothing";
}

// Clear asks first; confirmed, it deletes the failed posts with their files, and the screen stays only while
// something still waits.
TEST_P(PendingPostsScreen, ClearConfirmedDeletesTheFailedPostsAndTheirFiles)
{
    for (const bool somethingWaits : {true, false}) {
        PendingPostStore::setAll({});
        const auto failed = post(PendingPostStatus::failed);
        if (somethingWaits)
            post(PendingPostStatus::waiting);
        open();
        ASSERT_TRUE(shown());
        screen->clearFailedPosts();
        settle();
        auto alert = std::dynamic_pointer_cast<UIAlertController>(ComposerTestSupport::topPresented());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), QStringLiteral("Are you sure you want to delete failed uploads?"));
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->preferredAction()->title(), QStringLiteral("DELETE"));
        alert->tap(alert->preferredAction());
        settle();
        EXPECT_FALSE(QFile::exists(QUrl(*failed->file()).toLocalFile()));
        EXPECT_EQ(PendingPostStore::countFailed(), 0);
        EXPECT_EQ(shown(), somethingWaits);
        if (somethingWaits) {
            EXPECT_EQ(screen->tableView()->numberOfRows(0), 1) << "reloaded without the failed post";
        }
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_P(PendingPostsScreen, RetryOnARowShowsWaitingAtOnceAndReloads)
{
    post(PendingPostStatus::failed);
    post(PendingPostStatus::waiting);
    open();
    ASSERT_TRUE(shown());
    PendingPostTableViewCell *failedRow = row(0);
    failedRow->retryButton->click();
    EXPECT_EQ(failedRow->progressLabel->text(), QStringLiteral("Waiting..."));
    EXPECT_TRUE(failedRow->retryButton->isHidden());
    EXPECT_EQ(PendingPostStore::all().first()->retryCount(), 1) << "queued again";
}

// Rows are reused while their previews still load: a row that was given a post without a photo of its own shows
// the missing picture, not the photo of the post it showed before, whose preview arrives later.
using PendingPostRow = UITest;

TEST_F(PendingPostRow, AReusedRowShowsItsOwnPreview)
{
    const QString photo =
        ComposerTestSupport::photo(QDir(Platform::OwnedMediaFiles::folder()), QStringLiteral("large.jpg"),
                                   Qt::darkGreen, "JPEG", QSize(4000, 3000));
    const auto withPhoto =
        PendingPost::create(QUrl::fromLocalFile(photo).toString(), QStringLiteral("image"), QString(),
                            PendingPostStatus::waiting, QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    const auto notLocal =
        PendingPost::create(QStringLiteral("https://example.org/a.jpg"), QStringLiteral("image"), QString(),
                            PendingPostStatus::waiting, QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    const auto sound =
        PendingPost::create(QUrl::fromLocalFile(photo).toString(), QStringLiteral("audio"), QString(),
                            PendingPostStatus::waiting, QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    for (const auto &other : {notLocal, sound}) {
        PendingPostTableViewCell cell;
        cell.resize(390, 80);
        cell.initialize(withPhoto, 1, 2, {});
        cell.prepareForReuse();
        cell.initialize(other, 2, 2, {});
        // Long enough for the photo of the first post to have been read.
        waitUntil([&] { return !cell.preview->image().toImage().isNull(); }, std::chrono::milliseconds(500));
        EXPECT_FALSE(cell.preview->image().isNull());
        EXPECT_TRUE(cell.preview->image().toImage().isNull()) << "the photo of the row's earlier post";
    }
}

INSTANTIATE_TEST_SUITE_P(FontScales, PendingPostsScreen, ::testing::Values(1.0, 2.0));
