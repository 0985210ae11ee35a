/*
 * Drives the call feedback form through its controls and checks what leaves it: the request
 * fields, the banner notifications and the stored setting. The fixture subscribes to three banner
 * notifications and collects them in posted, open presents the form over the host screen, and rate
 * and tap stand in for the user's input. Replies and closings arrive on later event loop turns, so
 * tests wait for an end state and then settle where a late extra event would matter. The requests
 * recorded by sent pile up within a test, so looped cases read the last one or compare counts. The
 * final two tests cover the settings row and the whole path from a placed call to its banner.
 */
#include "Core/Module/Defaults/Defaults.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UISegmentedControl.h"
#include "Platform/UI/UISwitch.h"
#include "Platform/UI/UITableView.h"
#include "Talvik/Contacts/ContactDetailTableViewController.h"
#include "Talvik/Contacts/ContactsStoryboard.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/Videochat/Screens/UICheckmarkCell.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackCell.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackNotificationNames.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "Talvik/Videochat/VideochatCalls.h"
#include "tests/Talvik/Videochat/Screens/CallScreenFixture.h"

#include <QLayout>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The feedback form as the screen a call was placed from presents it, with the banners it posts.
class FeedbackForm : public CallScreenTest {
protected:
    void SetUp() override
    {
        CallScreenTest::SetUp();
        // The name is captured by value because the list it comes from is gone after the loop,
        // while the callbacks run later.
        for (const auto &name :
             {NotificationNameExt::videochatFeedbackError(), NotificationNameExt::videochatFeedbackGoodMsg(),
              NotificationNameExt::videochatFeedbackMsg()})
            tokens << Platform::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const Platform::Notification &n) {
                    // The pointer form of any_cast gives null for another payload type, so a
                    // notification without a banner is not recorded and a test waiting for one
                    // fails.
                    if (const auto *banner = std::any_cast<VideochatFeedbackBanner>(&n.object))
                        posted << Posted{name.name.rawValue, *banner};
                });
    }
    void TearDown() override
    {
        // The observers capture this and sit in a process-wide centre, so they must go before the
        // fixture does, or a later post would call into a dead object.
        for (const auto &token : tokens)
            Platform::NotificationCenter::defaultCenter().removeObserver(token);
        CallScreenTest::TearDown();
    }

    // Presents the form the way the app's storyboard builds it. Without an argument the prompt is
    // filled in for the test call; nullopt is passed on untouched, which is how the refusal test
    // gets a form without its feedback.
    VideochatFeedbackViewController *open(std::optional<VideochatFeedbackPrompt> prompt = VideochatFeedbackPrompt{})
    {
        // Only a prompt without a chat id is completed; one that brings its own keeps its user and
        // presenter too.
        if (prompt && !prompt->feedback.chatID) {
            prompt->feedback.chatID = QStringLiteral("vc-feedback");
            prompt->feedback.userID = 2;
            prompt->presenter = host;
        }
        auto navigation = std::dynamic_pointer_cast<VideochatFeedbackNavigationController>(
            VideochatFeedbackStoryboard::storyboard()->instantiateInitialViewController());
        // The prompt goes in before present, so the form has its feedback by the time it comes on
        // screen.
        navigation->viewWillPresent(prompt);
        host->present(navigation, false);
        settle();
        // The raw pointer owns nothing. The local navigation reference ends here, so callers may
        // use the form only while it is still presented.
        return dynamic_cast<VideochatFeedbackViewController *>(navigation->topViewController().get());
    }
    static VideochatFeedbackViewController *form() { return shown<VideochatFeedbackViewController>(); }
    // Segments count from the worst rating: 0 is sent as bad, 1 as ok and 2 as good. The signal is
    // emitted by hand after the index is set, so the form's handler runs as it would after a
    // user's choice.
    static void rate(VideochatFeedbackViewController *on, int index)
    {
        on->qualitySegmentedControl->setSelectedSegmentIndex(index);
        emit on->qualitySegmentedControl->valueChanged();
    }
    // Row 0 is the audio flag and row 1 the video flag. The result is null if there is no cell
    // there or it is of another type.
    static UICheckmarkCell *row(VideochatFeedbackViewController *on, int index)
    {
        return qobject_cast<UICheckmarkCell *>(on->radioTableView->cellForRow({0, index}));
    }
    // Calls the selection handler directly, without a mouse event, so it does not test whether a
    // disabled row blocks input.
    static void tap(VideochatFeedbackViewController *on, int index)
    {
        on->didSelectRowAt(*on->radioTableView, {0, index});
    }
    // The last submitted feedback's fields, without the client.
    QJsonObject lastSubmitted()
    {
        // With nothing sent yet, value(-1) gives an empty object, so the client check below fails
        // instead of the test crashing.
        QJsonObject fields = sent("/videochat/submit_feedback").value(sent("/videochat/submit_feedback").size() - 1);
        // take also removes the field, so callers can compare the whole remaining object and catch
        // an unexpected extra field.
        EXPECT_EQ(fields.take("client").toString(), QStringLiteral("talvik"));
        return fields;
    }

    // All three observers write to one list, so the notification's name is kept beside its banner.
    struct Posted {
        QString name;
        VideochatFeedbackBanner banner;
    };
    QList<Posted> posted;
    QList<Platform::NotificationCenter::ObserverToken> tokens;
};

// Each test runs at both scales; those that save no picture skip all but 1.0.
INSTANTIATE_TEST_SUITE_P(FontScales, FeedbackForm, ::testing::Values(1.0, 2.0));

} // namespace

// Send Feedback sends the rating and the ticked rows as they end up: a row ticked twice is false, Good clears the
// rows and keeps them cleared, Okay keeps the ticks; the banner follows the rating and names the presenter.
TEST_P(FeedbackForm, SendFeedbackSendsTheRatingAndTheRows)
{
    struct Case {
        const char *what;
        std::function<void(VideochatFeedbackViewController *)> fill;
        QJsonObject fields;
        const char *notification;
    };
    // The user id set as the number 2 in open is expected as a string in the request.
    const QJsonObject call{{"chat_id", "vc-feedback"}, {"user_id", "2"}};
    auto with = [&](std::initializer_list<std::pair<const char *, const char *>> more) {
        QJsonObject fields = call;
        for (const auto &[key, value] : more)
            fields.insert(QLatin1String(key), QLatin1String(value));
        return fields;
    };
    // A flag has three outcomes: absent if the row was not touched, 1 if ticked, 0 if ticked and
    // unticked. The expected objects are compared whole, so absent and 0 are not interchangeable.
    const Case cases[] = {
        {"Bad, no row", [](auto *f) { rate(f, 0); }, with({{"quality", "bad"}}), "videochatFeedbackMsg"},
        {"Bad, audio ticked",
         [&](auto *f) {
             rate(f, 0);
             tap(f, 0);
             saveScreenshot(shot("feedback-bad-ticked"));
         },
         with({{"quality", "bad"}, {"flag_audio", "1"}}), "videochatFeedbackMsg"},
        {"Bad, audio ticked and unticked",
         [](auto *f) {
             rate(f, 0);
             tap(f, 0);
             tap(f, 0);
         },
         with({{"quality", "bad"}, {"flag_audio", "0"}}), "videochatFeedbackMsg"},
        {"Bad with audio, then Good, then Bad again",
         [&](auto *f) {
             // Good resets the audio row to untouched rather than to unticked, so after returning
             // to Bad the request has no flag_audio at all, not a 0.
             rate(f, 0);
             tap(f, 0);
             rate(f, 2);
             EXPECT_FALSE(row(f, 0)->isChosen);
             EXPECT_FALSE(row(f, 0)->isEnabled());
             saveScreenshot(shot("feedback-good"));
             rate(f, 0);
             EXPECT_FALSE(row(f, 0)->isChosen);
         },
         with({{"quality", "bad"}}), "videochatFeedbackMsg"},
        {"Bad with video, then Okay",
         [](auto *f) {
             // Okay replaces only the quality: the video tick made under Bad still goes out as 1.
             rate(f, 0);
             tap(f, 1);
             rate(f, 1);
         },
         with({{"quality", "ok"}, {"flag_video", "1"}}), "videochatFeedbackMsg"},
        {"Good", [](auto *f) { rate(f, 2); }, with({{"quality", "good"}}), "videochatFeedbackGoodMsg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one banner, so those of the case before must not count.
        posted.clear();
        auto *f = open();
        ASSERT_TRUE(f);
        c.fill(f);
        f->sendFeedbackButton->click();
        // click returns before the event loop runs again, so the form still exists here and can be
        // read.
        EXPECT_FALSE(f->sendFeedbackButton->isEnabled()) << "one submission per tap";
        // Waits for both the banner and the closing, since either may come first.
        ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty() && !form(); }));
        EXPECT_EQ(lastSubmitted(), c.fields);
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted.first().name, QLatin1String(c.notification));
        EXPECT_EQ(posted.first().banner.color, UIColor::bannerBlue());
        EXPECT_TRUE(posted.first().banner.isFor(*host));
    }
}

// Before a rating the form offers nothing to send; Esc is Cancel, which closes at once and sends only the close
// flag; Don't ask me again sends the skip flag, then switches the question off, here only once the server has.
TEST_P(FeedbackForm, CancelAndDontAskAgainSendOnlyTheirFlag)
{
    auto *f = open();
    ASSERT_TRUE(f);
    saveScreenshot(shot("feedback-before-rating"));
    // Qt lets mouse events pass through a widget with this attribute, so a user's click does not
    // reach the button, though a click() from code still would.
    EXPECT_TRUE(f->sendFeedbackButton->testAttribute(Qt::WA_TransparentForMouseEvents)) << "nothing to send yet";
    EXPECT_FALSE(row(f, 0)->isEnabled());
    // A rating and a tick are made first, so that the exact comparison below proves Cancel leaves
    // them out.
    rate(f, 0);
    tap(f, 0);
    QTest::keyClick(f->view()->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return !form(); })) << "Esc is Cancel";
    ASSERT_TRUE(waitUntil([&] { return !sent("/videochat/submit_feedback").isEmpty(); }));
    EXPECT_EQ(lastSubmitted(), (QJsonObject{{"chat_id", "vc-feedback"}, {"flag_close", "1"}}));

    // Starts from true, so that the wait for false can only end through the button's own change.
    Defaults::setVideochatFeedbackEnabled(true);
    f = open();
    rate(f, 2);
    f->dontAskAgainButton->click();
    ASSERT_TRUE(waitUntil([&] { return !Defaults::videochatFeedbackEnabled(); }));
    EXPECT_EQ(lastSubmitted(), (QJsonObject{{"chat_id", "vc-feedback"}, {"flag_skip", "1"}}));
    ASSERT_EQ(sent("/videochat/update_feedback_config").size(), 1);
    EXPECT_EQ(sent("/videochat/update_feedback_config").first().value("value").toString(), QStringLiteral("0"));
    EXPECT_FALSE(form());
    // The list is not cleared in this test, so this covers both exits: neither posts a banner.
    EXPECT_TRUE(posted.isEmpty());
}

// Every failed request tells the presenter with the red error banner, and a failed step changes no setting.
TEST_P(FeedbackForm, FailuresPostTheErrorAndKeepTheSetting)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    struct Case {
        const char *what;
        const char *failing;
        std::function<void(VideochatFeedbackViewController *)> exit;
        // How many setting requests the case should add. A failed first step stops there and gives
        // 0; when the second step fails, its request has already gone out, which gives 1.
        int configRequests;
    };
    const Case cases[] = {
        {"Send Feedback", "/videochat/submit_feedback",
         [](auto *f) {
             rate(f, 1);
             f->sendFeedbackButton->click();
         },
         0},
        {"Cancel", "/videochat/submit_feedback", [](auto *f) { f->onCancel(); }, 0},
        {"Don't ask me again, first step", "/videochat/submit_feedback",
         [](auto *f) { f->dontAskAgainButton->click(); }, 0},
        {"Don't ask me again, second step", "/videochat/update_feedback_config",
         [](auto *f) { f->dontAskAgainButton->click(); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        posted.clear();
        Defaults::setVideochatFeedbackEnabled(true);
        // Earlier cases may have sent such requests, so only the difference is checked.
        const auto configBefore = sent("/videochat/update_feedback_config").size();
        backend.failNext(QLatin1String(c.failing), 1, 200, 9999);
        auto *f = open();
        c.exit(f);
        ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty() && !form(); }));
        // Gives a second banner or a late change of the setting time to appear before the checks.
        settle();
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted.first().name, QStringLiteral("videochatFeedbackError"));
        EXPECT_EQ(posted.first().banner.text, QStringLiteral("There was an unexpected error."));
        EXPECT_EQ(posted.first().banner.color, UIColor::bannerRed());
        EXPECT_EQ(sent("/videochat/update_feedback_config").size() - configBefore, c.configRequests);
        EXPECT_TRUE(Defaults::videochatFeedbackEnabled());
    }
}

// Without the call it is about, the form closes at once and sends nothing.
TEST_P(FeedbackForm, RefusesToShowWithoutItsFeedback)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    // The returned pointer is ignored, since the form may already be closing.
    open(std::nullopt);
    ASSERT_TRUE(waitUntil([] { return !form(); }));
    settle();
    EXPECT_TRUE(sent("/videochat/submit_feedback").isEmpty());
}

namespace {

// Records the switches it is told about, in order, as plain pointers that are compared but not
// followed.
class SwitchWatcher : public FeedbackPrefrenceCellDelegate {
public:
    QList<UISwitch *> changed;
    void onValueChanged(UISwitch *uiSwitch) override { changed << uiSwitch; }
};

} // namespace

// The settings row passes each flip to its delegate with its own switch, keeps the switch's value when it is set
// up again, and shows a result only on a later turn of the main queue.
TEST_P(FeedbackForm, FeedbackSwitchCellTellsItsDelegate)
{
    auto first = std::make_shared<SwitchWatcher>();
    auto second = std::make_shared<SwitchWatcher>();
    auto *cell = new VideochatFeedbackCell();
    cell->initialize(QStringLiteral("Provide Call Quality Feedback"), first);
    EXPECT_EQ(cell->switchControl->onTintColor(), UIColor::brand());
    // Setting the value from code must not reach the delegate: the click that follows, which turns
    // the switch off, has to be the only entry.
    cell->switchControl->setOn(true, false);
    cell->switchControl->click();
    EXPECT_EQ(first->changed, QList<UISwitch *>{cell->switchControl});
    cell->initialize(QStringLiteral("Again"), second);
    EXPECT_FALSE(cell->switchControl->isOn()) << "set up again, the switch keeps its value";
    // The second set-up replaces the delegate instead of adding one, so the first one's count
    // stays at 1.
    cell->switchControl->click();
    EXPECT_EQ(first->changed.size(), 1);
    EXPECT_EQ(second->changed.size(), 1);
    cell->handleResult(false);
    // The click above left the switch on; the result false is not visible until the queue has run.
    EXPECT_TRUE(cell->switchControl->isOn());
    settle();
    EXPECT_FALSE(cell->switchControl->isOn());

    cell->initialize(QStringLiteral("Provide Call Quality Feedback"), second);
    cell->switchControl->setOn(true, false);
    // The cell had no parent until now; from here the host's view owns and deletes it.
    cell->setParent(host->view());
    const int width = host->view()->width();
    QLayout *rows = cell->contentView()->layout();
    // Wrapped text makes the height depend on the width, which matters at the large scale; a
    // layout without that dependency falls back to the size hint.
    cell->setGeometry(0, 80, width,
                      rows->hasHeightForWidth() ? rows->totalHeightForWidth(width) : cell->sizeHint().height());
    cell->show();
    saveScreenshot(shot("feedback-switch-cell"));
}

// The hand-off end to end: End Call on a call placed from one contact page while another is open closes the call's
// window and asks only that page, which opens one form; one submission goes out and one banner shows, half a second
// later.
TEST_P(FeedbackForm, OneFormOneSubmissionOneBannerPerCall)
{
    backend.control("videochat_feedback", {{"request", true}});
    const auto callee =
        JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":1,"firstname":"Ingrid"})")).value();
    // Both pages show the same person, so only the page itself, not the user, can tell which one
    // placed the call.
    auto page = [&] {
        auto made = ContactsStoryboard::storyboard()->instantiate<ContactDetailTableViewController>();
        made->userID = callee->id();
        made->setUser(callee);
        return made;
    };
    auto placing = page();
    auto other = page();
    show(std::make_shared<UINavigationController>(placing));
    auto otherWindow = std::make_shared<UIWindow>();
    otherWindow->setRootViewController(std::make_shared<UINavigationController>(other));
    otherWindow->setHidden(false);
    settle();

    AppFeatures::shared().videochat = std::make_shared<VideochatCalls>();
    // The feature puts the media server's client in place; this call runs on the fake one.
    OpenTokDelegate::setEnvironment([client = client] { return client; }, control());
    AppFeatures::shared().videochat->startVideochat(*callee, placing);
    // The screen appears before the call has been set up, so the wait is for its videochat as
    // well.
    ASSERT_TRUE(waitUntil([] {
        auto *s = shown<VideochatOutgoingViewController>();
        return s && s->videochat;
    }));
    auto delegate = OpenTokDelegate::current();
    ASSERT_TRUE(delegate && client->lastSession);
    // The media events are played by hand in the order of a real call: session, then the tablet's
    // stream, then the subscriber, which brings up the in-call screen.
    delegate->sessionDidConnect(*client->lastSession);
    delegate->sessionStreamCreated(*client->lastSession,
                                   std::make_shared<const Platform::VideoStream>(
                                       Platform::VideoStream{QStringLiteral("tablet"), nullptr, {}, true, true}));
    delegate->subscriberDidConnect(*delegate->subscriber);
    ASSERT_TRUE(waitUntil([] { return shown<VideochatViewController>() != nullptr; }));
    settle();
    shown<VideochatViewController>()->endCallButton->click();
    ASSERT_TRUE(waitUntil([] { return shownAlert() != nullptr; }));
    UIAlertController *confirm = shownAlert();
    EXPECT_EQ(confirm->alertTitle(), QStringLiteral("End Call"));
    confirm->tap(confirm->actions().front());
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    settle();
    EXPECT_FALSE(shown<VideochatViewController>()) << "the call's screens closed first";
    EXPECT_TRUE(UIWindow::desktopWindows().empty()) << "with their window";
    auto *opened = form();
    // The pages sit inside navigation controllers, and the form is presented from the outermost
    // one, so the roots are compared.
    EXPECT_EQ(opened->rootAncestor()->presentingViewController(), placing->rootAncestor());
    EXPECT_EQ(other->rootAncestor()->presentedViewController(), nullptr) << "the other page opens nothing";
    otherWindow->setHidden(true);
    saveScreenshot(shot("feedback-after-end"));
    ASSERT_TRUE(opened->feedback);
    EXPECT_TRUE(opened->feedback->chatID.has_value());
    // The feedback carries id 2, not the callee, whose id is 1.
    EXPECT_EQ(opened->feedback->userID, 2);

    // Clears banners left from the call, so the checks below see only the feedback's.
    TestBanners::drop();
    rate(opened, 0);
    tap(opened, 0);
    opened->sendFeedbackButton->click();
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    settle();
    EXPECT_TRUE(TestBanners::texts().isEmpty()) << "the banner waits half a second";
    // Moves the test's clock on instead of sleeping, which releases the delayed banner.
    Platform::DateFormatEnvironment::advance(500ms);
    settle();
    EXPECT_EQ(TestBanners::texts().count(QStringLiteral("Thank you for your feedback.")), 1);
    saveScreenshot(shot("feedback-sent-banner"));
    // Counts from the start of the test, so a submission from the other page would show here too.
    ASSERT_EQ(sent("/videochat/submit_feedback").size(), 1);
    EXPECT_EQ(sent("/videochat/submit_feedback").first().value("flag_audio").toString(), QStringLiteral("1"));
}
