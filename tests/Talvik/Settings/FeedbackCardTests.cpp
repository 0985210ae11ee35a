#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Feedback/FeedbackUtil.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextView.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Table/TableViewSectionTitle.h"
#include "Talvik/Feed/FeedStoryboard.h"
#include "Talvik/Feed/FeedSupportViews.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Settings/Feedback/FeedbackCell.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"
#include "Talvik/Settings/Integration/IntegrationViewController.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/Talvik/Settings/FeedbackReports.h"
#include "tests/Talvik/Settings/SettingsFixture.h"

#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {

// The survey is due now, in its first phase, with a day between later prompts.
void makeTheCardDue()
{
    Defaults::setFeedbackDidCompleteFirstTime(false);
    Defaults::setFeedbackSubsequentTime(24 * 60);
    Defaults::setFeedbackShowDate(Platform::DateFormatEnvironment::now().addSecs(-60));
}

Post cachedPost(qint64 id)
{
    Post post;
    post.id = id;
    post.summary = QStringLiteral("Cached %1").arg(id);
    post.posted = QDateTime::currentDateTimeUtc().addSecs(-id);
    return post;
}

} // namespace

// The feed, against the local backend, in its own stack on the test window.
class FeedSurvey : public SettingsEndToEnd {
protected:
    void TearDown() override
    {
        feed.reset();
        navigation.reset();
        SettingsEndToEnd::TearDown();
    }
    void showFeed()
    {
        feed = FeedStoryboard::storyboard()->instantiate<FeedTableViewController>();
        navigation = std::make_shared<UINavigationController>(feed);
        host->setRootViewController(navigation);
        settle();
    }
    FeedbackCell *card() const
    {
        const auto row = feed->feedbackRow();
        return row ? dynamic_cast<FeedbackCell *>(feed->tableView()->cellForRow({0, *row})) : nullptr;
    }
    // The feed comes on screen again, as when a screen over it closes.
    void reappear()
    {
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        navigation->popViewController(false);
        settle();
    }
    template <class T>
    T *onTop() const
    {
        return dynamic_cast<T *>(navigation->topViewController().get());
    }

    std::shared_ptr<FeedTableViewController> feed;
    std::shared_ptr<UINavigationController> navigation;
};

// The card sits at row four among the posts, or last with fewer; its row opens no post, and the posts keep their
// rows around it.
TEST_P(FeedSurvey, TheCardSitsAtRowFourOrLast)
{
    // The server's pages fail: the feed shows its cached posts.
    backend->failNext(QStringLiteral("/feed/recent"), 100, 502);
    struct Case {
        int posts;
        int cardRow;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{4, 4}, Case{7, 4}}) {
        SCOPED_TRACE(c.posts);
        QList<Post> posts;
        for (int i = 0; i < c.posts; ++i)
            posts << cachedPost(100 + i);
        Store::Post::setRecentPosts(posts);
        makeTheCardDue();
        showFeed();
        ASSERT_TRUE(waitUntil([&] { return !Account::current()->feed().isLoading(); }));
        ASSERT_EQ(feed->posts().size(), c.posts);
        ASSERT_TRUE(feed->showsFeedback());
        EXPECT_EQ(feed->tableView()->numberOfRows(0), c.posts + 1);
        EXPECT_EQ(feed->feedbackRow(), c.cardRow);
        EXPECT_EQ(feed->postIndex(c.cardRow), std::nullopt);
        for (int row = 0; row <= c.posts; ++row)
            if (row != c.cardRow) {
                EXPECT_EQ(feed->postIndex(row), row < c.cardRow ? row : row - 1) << row;
            }
        // Not due: the posts alone.
        Defaults::setFeedbackShowDate(Platform::DateFormatEnvironment::now().addSecs(3600));
        reappear();
        EXPECT_FALSE(feed->showsFeedback());
        EXPECT_EQ(feed->tableView()->numberOfRows(0), c.posts);
    }
}

// From the card to the thanks: the answer goes with the text and its rating; a failed send keeps the form and its
// text; the sent one moves the schedule on and thanks at length, and Close unwinds to the feed, without the card.
// Dismiss moves the schedule on too and takes the card away.
TEST_P(FeedSurvey, TheSurveyFromTheCardToTheThanks)
{
    for (int i = 0; i < 6; ++i)
        backend->postAs(DevBackend::Demo::secondRelativeId, QStringLiteral("Garden, day %1").arg(i));
    makeTheCardDue();
    showFeed();
    ASSERT_TRUE(waitUntil([&] { return !Account::current()->feed().isLoading() && feed->posts().size() >= 6; }, 20s));
    feed->tableView()->scrollToRow({0, FeedbackUtil::cellFeedPosition}, UITableView::ScrollPosition::middle, false);
    settle();
    FeedbackCell *shown = card();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->questionLabel->text().contains(QStringLiteral("are you satisfied with Lorvane?")));
    ASSERT_EQ(shown->tableView->numberOfRows(0), 3);
    auto *answer = dynamic_cast<FeedbackSentimentCell *>(shown->tableView->cellForRow({0, 2}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sentimentLabel->text(), QStringLiteral("NOT AT ALL"));
    EXPECT_EQ(answer->sentimentImage->image().size(), UIImage::named(QStringLiteral("fb_not_at_all")).size());
    EXPECT_FALSE(answer->sentimentImage->image().isNull());
    TestScreenshots::save(shot("feed-card"));

    shown->didSelectRowAt(*shown->tableView, {0, 2});
    ASSERT_TRUE(waitUntil([&] { return onTop<FeedbackFormViewController>() != nullptr; }));
    auto *form = onTop<FeedbackFormViewController>();
    EXPECT_EQ(feed->sentimentChosen(), Feedback::Sentiment::notAtAll);
    EXPECT_EQ(form->source, Feedback::Source::feed);
    EXPECT_EQ(form->sentiment, Feedback::Sentiment::notAtAll);
    form->textView->setText(QStringLiteral("Too many steps to share a photo."));
    settle();
    TestScreenshots::save(shot("feed-form"));

    backend->failNext(QStringLiteral("/platform/submit_feedback"), 1, 502);
    form->onTapSubmit();
    ASSERT_TRUE(waitUntil([&] { return !form->isSending(); }));
    settle();
    EXPECT_EQ(onTop<FeedbackFormViewController>(), form) << "the form stays";
    EXPECT_EQ(form->textView->toPlainText(), QStringLiteral("Too many steps to share a photo."));
    EXPECT_TRUE(Defaults::feedbackShowDate() <= Platform::DateFormatEnvironment::now()) << "not moved yet";

    form->onTapSubmit();
    ASSERT_TRUE(waitUntil([&] { return onTop<FeedbackSubmittedViewController>() != nullptr; }));
    settle();
    const auto sent = feedbackReports(*backend);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first()[QStringLiteral("message")].toString().endsWith(
        QStringLiteral("NOT AT ALL, Too many steps to share a photo.")));
    ASSERT_TRUE(sent.first().contains(QStringLiteral("rating")));
    EXPECT_EQ(sent.first()[QStringLiteral("rating")].toVariant().toDouble(), 0.0);
    EXPECT_TRUE(Defaults::feedbackDidCompleteFirstTime());
    EXPECT_TRUE(Defaults::feedbackShowDate() > Platform::DateFormatEnvironment::now().addSecs(23 * 3600));
    auto *thanks = onTop<FeedbackSubmittedViewController>();
    EXPECT_TRUE(thanks->labelThankYouMsg->text().contains(QStringLiteral("from the settings menu")));
    TestBanners::drop();
    TestScreenshots::save(shot("feed-thanks"));

    thanks->onTapClose();
    settle();
    EXPECT_EQ(navigation->topViewController(), feed) << "Close unwinds to the feed";
    EXPECT_FALSE(feed->showsFeedback());
    EXPECT_EQ(feed->sentimentChosen(), Feedback::Sentiment::notAtAll) << "only a delighted answer is let go";

    // Due again: Dismiss moves the schedule on and takes the card away without a form.
    makeTheCardDue();
    reappear();
    feed->tableView()->scrollToRow({0, FeedbackUtil::cellFeedPosition}, UITableView::ScrollPosition::middle, false);
    settle();
    ASSERT_TRUE(card());
    card()->dismissPressed();
    settle();
    EXPECT_FALSE(feed->showsFeedback());
    EXPECT_EQ(feed->tableView()->numberOfRows(0), int(feed->posts().size()));
    EXPECT_TRUE(Defaults::feedbackShowDate() > Platform::DateFormatEnvironment::now().addSecs(23 * 3600));
    EXPECT_EQ(navigation->topViewController(), feed);
}

// While the linked Facebook account is broken (and linking is on) a notice replaces the prompt: closing it keeps it
// away, tapping it opens the linked accounts for Facebook; a mended link takes it away.
TEST_P(FeedSurvey, TheRelinkNoticeFollowsTheBrokenLink)
{
    Defaults::setFeedbackShowDate(std::nullopt);
    Defaults::setFeedbackDidCompleteFirstTime(true);
    struct Case {
        bool enabled;
        bool broken;
        bool dismissed;
        bool notice;
    };
    showFeed();
    for (const Case c : {Case{true, true, false, true}, Case{false, true, false, false},
                         Case{true, false, false, false}, Case{true, true, true, false}}) {
        Defaults::setFacebookIntegrationEnabled(c.enabled);
        Defaults::setFacebookHasError(c.broken);
        Defaults::setFacebookBannerDismissed(c.dismissed);
        std::unique_ptr<QWidget> header(feed->viewForHeaderInSection(*feed->tableView(), 0));
        EXPECT_EQ(qobject_cast<TableViewSectionTitleBannerResponsive *>(header.get()) != nullptr, c.notice);
        EXPECT_EQ(qobject_cast<PostTableViewSectionTitle *>(header.get()) != nullptr, !c.notice);
    }

    Defaults::setFacebookIntegrationEnabled(true);
    Defaults::setFacebookHasError(true);
    Defaults::setFacebookBannerDismissed(false);
    feed->showFacebookBanner();
    settle();
    TestScreenshots::save(shot("feed-relink"));
    feed->onTapBanner(nullptr);
    ASSERT_TRUE(waitUntil([&] { return onTop<IntegrationViewController>() != nullptr; }));
    EXPECT_EQ(onTop<IntegrationViewController>()->service, IntegrationService::facebook);
    navigation->popToRootViewController(false);
    settle();

    feed->onTapClose(nullptr);
    EXPECT_TRUE(Defaults::facebookBannerDismissed());
    std::unique_ptr<QWidget> header(feed->viewForHeaderInSection(*feed->tableView(), 0));
    EXPECT_TRUE(qobject_cast<PostTableViewSectionTitle *>(header.get())) << "the prompt is back";
}

INSTANTIATE_TEST_SUITE_P(FontScales, FeedSurvey, ::testing::Values(1.0, 2.0));
