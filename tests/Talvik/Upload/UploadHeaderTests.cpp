// The feed's upload header: its texts, bar and button for uploads, failures and success, at two text sizes.
#include "tests/support/UITest.h"

#include "Core/Model/PendingPost.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/Store.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIProgressView.h"
#include "Platform/UI/UIViewController.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"

#include <QVBoxLayout>

namespace {

class HeaderScreen : public UIViewController {
public:
    // Null until viewDidLoad has run; after that the widget belongs to the view through its
    // layout, so nothing here deletes it.
    UploadTableHeaderReplaceableView *header = nullptr;
    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        auto *column = new QVBoxLayout(view());
        column->setContentsMargins(0, 40, 0, 0);
        header = UploadTableHeaderReplaceableView::with(nullptr);
        column->addWidget(header);
        column->addStretch();
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Window, Qt::white);
        view()->setPalette(palette);
        // Qt fills a plain child widget with its Window colour just when this flag is set; without
        // it the white chosen above would not reach the screenshots.
        view()->setAutoFillBackground(true);
    }
};

// Makes the store hold exactly these posts. Their file does not exist, so an upload that is really
// tried fails.
void pending(const QList<PendingPostStatus> &statuses)
{
    // Emptying first keeps successive calls from adding up: the second case of failuresOfferRetry
    // has three failed posts, not four.
    PendingPostStore::setAll({});
    for (PendingPostStatus status : statuses)
        PendingPost::create(QStringLiteral("file:///nowhere/photo.png"), QStringLiteral("image"), std::nullopt, status,
                            QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
}

class UploadHeaderTest : public ScaledUITest {
protected:
    void TearDown() override
    {
        ScaledUITest::TearDown();
        PendingPostStore::setAll({});
    }
    // Fill the store with pending() before calling this, and hold on to the result while reading
    // its header.
    std::shared_ptr<HeaderScreen> open()
    {
        auto screen = std::make_shared<HeaderScreen>();
        show(screen);
        settle();
        return screen;
    }
    // The text size becomes part of the file name, so that the two runs of a test do not overwrite
    // each other's screenshots.
    QString scale() const { return GetParam() > 1.5 ? QStringLiteral("2.0") : QStringLiteral("1.0"); }
};

TEST_P(UploadHeaderTest, countsUploadsAndMovesTheBarWithinTheShareOfTheCurrentPost)
{
    pending({PendingPostStatus::successful, PendingPostStatus::uploading, PendingPostStatus::waiting,
             PendingPostStatus::waiting});
    const auto screen = open();
    EXPECT_EQ(screen->header->label->text(), QStringLiteral("Uploading 4 of 4"));
    EXPECT_EQ(screen->header->actionBtn->title(), QStringLiteral("View Progress"));
    EXPECT_FALSE(screen->header->progressView->isHidden());

    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStatus(), 0.5f);
    // Each of the four posts has a quarter of the bar: three whole shares and half of the fourth
    // make 3.5 / 4 = 0.875.
    EXPECT_NEAR(screen->header->progressView->progress(), 3.5 / 4, 1e-6);
    // Not a float, or nothing pending: the bar stays.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStatus().name, 0.9);
    PendingPostStore::setAll({});
    // This time the value is a proper float, so the empty store alone can hold the bar back.
    // Either post, if taken, would have moved it to 3.9 / 4 = 0.975.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStatus(), 0.9f);
    EXPECT_NEAR(screen->header->progressView->progress(), 3.5 / 4, 1e-6);
    saveScreenshot(QStringLiteral("upload-header-uploading-") + scale());
}

TEST_P(UploadHeaderTest, failuresOfferRetry)
{
    struct Case {
        QList<PendingPostStatus> statuses;
        QString text;
    };
    const QList<Case> cases = {
        {{PendingPostStatus::failed}, QStringLiteral("Error uploading item")},
        {{PendingPostStatus::failed, PendingPostStatus::failed, PendingPostStatus::failed},
         QStringLiteral("Error uploading 3 items")},
    };
    for (const Case &c : cases) {
        // The store is refilled before each new screen, so every case starts with a header that
        // has seen no other.
        pending(c.statuses);
        const auto screen = open();
        EXPECT_EQ(screen->header->label->text(), c.text);
        EXPECT_EQ(screen->header->actionBtn->title(), QStringLiteral("Retry"));
        EXPECT_TRUE(screen->header->progressView->isHidden());
        EXPECT_TRUE(screen->header->failedState);
        saveScreenshot(QStringLiteral("upload-header-failed-%1-").arg(c.statuses.size()) + scale());
    }
}

TEST_P(UploadHeaderTest, retryingTheOneFailedPostShowsItUploading)
{
    pending({PendingPostStatus::failed});
    const auto screen = open();
    ASSERT_TRUE(screen->header->failedState);
    // Nothing between the click and settle() waits for events, so the checks see the header as the
    // click itself leaves it, before the renewed failure.
    screen->header->actionBtn->click();
    // The post is on its way again: a second Retry here would queue it once more.
    EXPECT_FALSE(screen->header->failedState);
    EXPECT_EQ(screen->header->label->text(), QStringLiteral("Uploading 1 of 1"));
    EXPECT_EQ(screen->header->actionBtn->title(), QStringLiteral("View Progress"));
    EXPECT_FALSE(screen->header->progressView->isHidden());
    // The file does not exist: the retry fails again and the header says so.
    settle();
    EXPECT_TRUE(screen->header->failedState);
}

TEST_P(UploadHeaderTest, theLastIncrementWithNothingLeftShowsSuccessOnceAndStopsListening)
{
    pending({PendingPostStatus::uploading});
    const auto screen = open();
    int finished = 0;
    auto &center = Platform::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(NotificationNameExt::mediaUploadFinish(),
                                          [&](const Platform::Notification &) { ++finished; });
    // The header opened with one post under way; emptying the store now stands for that post
    // having finished.
    PendingPostStore::setAll({});
    center.post(NotificationNameExt::mediaUploadIncrement());
    // A header still listening would announce the finish again here and bring the count to 2.
    center.post(NotificationNameExt::mediaUploadIncrement());
    EXPECT_EQ(finished, 1);
    saveScreenshot(QStringLiteral("upload-header-success-") + scale());
    // The observer refers to the local counter, and the center outlives this test, so it has to be
    // removed before the function returns.
    center.removeObserver(token);
}

INSTANTIATE_TEST_SUITE_P(FontScales, UploadHeaderTest, ::testing::Values(1.0, 2.0));

} // namespace
