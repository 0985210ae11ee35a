#include "tests/Talvik/Videochat/Screens/VideochatScreenFixture.h"

// The record button asks the tablet, and the tablet's answers move the screen through waiting, recording and
// declined.
TEST_F(VideochatScreen, RecordingStates)
{
    open(transferFor(true));
    ASSERT_TRUE(screen->startRecordingButton->isVisible());
    screen->startRecordingButton->click();
    EXPECT_EQ(archiveRequests, QStringList{QStringLiteral("chat-1")});
    EXPECT_TRUE(screen->waitingForConsentView->isVisible());
    EXPECT_FALSE(screen->startRecordingButton->isVisible());
    // A failed request brings the button back.
    OpenTokDelegate::RequestFailure failed{std::nullopt, Platform::RequestError{}};
    archiveDone(&failed);
    settle();
    EXPECT_FALSE(screen->waitingForConsentView->isVisible());
    EXPECT_TRUE(screen->startRecordingButton->isVisible());

    struct Step {
        const char *status;
        bool waiting, button, marker, archiving;
        QString alertTitle;
    };
    const std::vector<Step> steps{
        {"pending", false, true, false, false, {}},
        {"requested", true, false, false, false, {}},
        {"rejected", false, false, false, false, QStringLiteral("Recording Declined")},
        {"requested", true, false, false, false, {}},
        {"started", false, false, true, true, {}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.status);
        signal(QString::fromLatin1(step.status));
        EXPECT_EQ(screen->waitingForConsentView->isVisible(), step.waiting);
        EXPECT_EQ(screen->startRecordingButton->isVisible(), step.button);
        EXPECT_EQ(screen->recordingView->isVisible(), step.marker);
        EXPECT_EQ(screen->isArchiving, step.archiving);
        const auto shown = alert();
        EXPECT_EQ(shown ? shown->alertTitle() : QString(), step.alertTitle);
        if (shown) {
            EXPECT_EQ(shown->message(), QStringLiteral("Ingrid has declined recording."));
            tap(*shown, QStringLiteral("OK"));
            EXPECT_TRUE(screen->startRecordingButton->isVisible()) << "OK brings the button back";
        }
    }
}

// Who may record: the server's flag and a tablet user on the other side.
TEST_F(VideochatScreen, RecordButtonOnlyForATabletUserWhenTheServerRecords)
{
    struct Case {
        bool flag;
        QString user; // empty: no user
        bool shown;
    };
    const std::vector<Case> cases{
        {true, QStringLiteral(R"({"id":5,"firstname":"Ingrid","role":"grandma"})"), true},
        {false, QStringLiteral(R"({"id":5,"firstname":"Ingrid","role":"grandma"})"), false},
        {true, QStringLiteral(R"({"id":6,"firstname":"Tom","role":"companion"})"), false},
        {true, QStringLiteral(R"({"id":6,"firstname":"Tom"})"), false},
        {true, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        Defaults::setCanRecordVideochat(c.flag);
        open(transferFor(true, c.user.isEmpty() ? nullptr : person(c.user)), false);
        EXPECT_EQ(screen->startRecordingButton->isVisible(), c.shown);
        TearDown();
        SetUp();
    }
}

// End Call asks first; the end is a hang-up, leaves the session, and closes only the call's screens.
TEST_F(VideochatScreen, EndCallConfirmationThenHangUp)
{
    open(transferFor(false));
    screen->endCallButton->click();
    settle();
    auto question = alert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->alertTitle(), QStringLiteral("End Call"));
    EXPECT_EQ(question->message(), QStringLiteral("Are you sure you want to end this call?"));
    // A second press brings no second question.
    screen->onTapEndCall();
    settle();
    EXPECT_EQ(question->presentedViewController(), nullptr);

    tap(*question, QStringLiteral("Cancel"));
    EXPECT_FALSE(flowClosed());
    EXPECT_TRUE(endedCalls.isEmpty());
    EXPECT_FALSE(ProviderDelegate::shared().endCallReason.has_value());

    screen->onTapEndCall();
    settle();
    question = alert();
    ASSERT_TRUE(question);
    tap(*question, QStringLiteral("End Call"));
    EXPECT_EQ(ProviderDelegate::shared().endCallReason, VideochatEndReason::hangup);
    EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-1")});
    EXPECT_EQ(clientCount(QStringLiteral("disconnect")), 1);
    EXPECT_TRUE(flowClosed());
    EXPECT_EQ(host->appearance(), UIViewController::Appearance::appeared);
    EXPECT_EQ(delegate->activeConnection, nullptr);
}

// A recorded call tells where the recording goes, once, however many ends arrive, and closes after OK.
TEST_F(VideochatScreen, RecordedCallEndsThroughTheDestinationDialogOnce)
{
    auto me = person(QStringLiteral(R"({"id":1,"firstname":"Anna","email":"anna@example.org"})"));
    Store::User::setCurrent(me);
    open(transferFor(true));
    signal(QStringLiteral("started"));
    delegate->isRecording = true;

    screen->onCallEnded();
    screen->onCallEnded();
    settle();
    const auto dialog = alert();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->message(), QStringLiteral("Your recording will be sent to anna@example.org in a few minutes."));
    EXPECT_EQ(dialog->presentedViewController(), nullptr) << "one dialog";
    EXPECT_FALSE(delegate->isRecording);
    EXPECT_FALSE(flowClosed()) << "the screens wait for OK";
    screen->onCallEnded();
    settle();
    EXPECT_EQ(alert(), dialog);

    tap(*dialog, QStringLiteral("OK"));
    settle();
    EXPECT_TRUE(flowClosed());
}

// Outside a placed call's outgoing flow there is nothing to unwind to: an answered incoming call, and a placed call
// shown in the incoming call's flow, close themselves and ask for no feedback form, even with the flag set.
TEST_F(VideochatScreen, OutsideTheOutgoingFlowTheCallClosesWithoutFeedback)
{
    for (const bool incoming : {false, true}) {
        SCOPED_TRACE(incoming ? "incoming" : "placed");
        int unwinds = 0;
        const auto token = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::unwindFromVideochatViewController(),
            [&unwinds](const Platform::Notification &) { ++unwinds; });
        open(transferFor(incoming));
        delegate->showFeedbackPrompt = true;
        screen->onCallEnded();
        screen->onCallEnded();
        settle();
        EXPECT_TRUE(flowClosed());
        EXPECT_EQ(unwinds, 0);
        EXPECT_FALSE(screen->isSegueingForFeedback);
        Platform::NotificationCenter::defaultCenter().removeObserver(token);
        TearDown();
        SetUp();
    }
}
