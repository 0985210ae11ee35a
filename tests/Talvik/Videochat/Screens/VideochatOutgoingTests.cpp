#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/UI/UIScreen.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackHandOff.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackNotificationNames.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "Talvik/Videochat/VideochatCalls.h"
#include "Talvik/Videochat/VideochatMedia.h"
#include "tests/Talvik/Videochat/Screens/CallScreenFixture.h"
#include "tests/support/BackendUsers.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>

namespace {

using Platform::VideoStream;

class OutgoingCall : public CallScreenTest {
protected:
    static VideochatOutgoingViewController *screen() { return shown<VideochatOutgoingViewController>(); }
    std::shared_ptr<OpenTokDelegate> delegate() { return OpenTokDelegate::current(); }

    // Places a call from the host screen; the screen holds the call once the initiate reply is in.
    void place(const UserPtr &callee)
    {
        VideochatCalls().startVideochat(*callee, host);
        ASSERT_TRUE(waitUntil([&] { return screen() && (screen()->videochat || screen()->isClosing()); }));
    }
    // Places a call and rings: the call's session has connected.
    void ring(const UserPtr &callee)
    {
        place(callee);
        ASSERT_TRUE(screen() && screen()->videochat);
        client->lastSession->status = Platform::VideoConnectionStatus::connected;
        delegate()->sessionDidConnect(*client->lastSession);
        ASSERT_TRUE(waitUntil([&] { return screen()->ringbackPlayer && screen()->ringbackPlayer->isRinging(); }));
    }
    std::shared_ptr<const VideoStream> tabletStream(const QString &id = QStringLiteral("tablet-stream"))
    {
        return std::make_shared<const VideoStream>(VideoStream{id, nullptr, {}, true, true});
    }
    // Waits for the outgoing flow to be gone.
    void waitClosed()
    {
        EXPECT_TRUE(waitUntil([] { return !screen(); }));
    }
};

INSTANTIATE_TEST_SUITE_P(FontScales, OutgoingCall, ::testing::Values(1.0, 2.0));

} // namespace

// The call goes out with the callee, rings back once its session is up, shows the callee's colour behind the
// photo, subscribes the tablet's stream once, and hands the call to the in-call screen with what it needs.
TEST_P(OutgoingCall, PlacedCallRingsBackAndHandsOver)
{
    const UserPtr callee = tabletUser(backend);
    ASSERT_TRUE(callee);
    ring(callee);
    ASSERT_EQ(sent("/videochat/initiate").size(), 1);
    EXPECT_EQ(sent("/videochat/initiate").first().value("target_user").toString(), QStringLiteral("1"));
    EXPECT_TRUE(VideochatStatusTimer::current().isPolling());
    EXPECT_TRUE(client->log.contains(QStringLiteral("publish ") + client->lastSession->room));
    // The tint is the callee's photo's colour, whoever is signed in.
    ASSERT_TRUE(waitUntil([&] { return screen()->containerView->gradient() != nullptr; }));
    EXPECT_TRUE(screen()->paletteColor.has_value());
    // The call's own window, not the main one beneath it.
    settle();
    TestScreenshots::save(shot("outgoing-ringing"), screen()->view()->window());

    const auto stream = tabletStream();
    delegate()->sessionStreamCreated(*client->lastSession, stream);
    delegate()->sessionStreamCreated(*client->lastSession, stream);
    EXPECT_EQ(client->log.count(QStringLiteral("subscribe ") + client->lastSession->room), 1);
    auto *outgoing = screen();
    delegate()->subscriberDidConnect(*delegate()->subscriber);
    ASSERT_TRUE(waitUntil([] { return shown<VideochatViewController>() != nullptr; }));
    settle();
    auto *inCall = shown<VideochatViewController>();
    EXPECT_EQ(inCall->view()->window(), outgoing->view()->window()) << "handed over in the call's own window";
    ASSERT_TRUE(inCall->transfer);
    EXPECT_FALSE(inCall->transfer->isIncoming);
    ASSERT_TRUE(inCall->transfer->user);
    EXPECT_EQ(inCall->transfer->user->id(), callee->id());
    ASSERT_TRUE(inCall->transfer->videochat);
    EXPECT_EQ(inCall->transfer->videochat->chatID, outgoing->videochat->chatID);
    EXPECT_FALSE(outgoing->ringbackPlayer->isRinging()) << "the ringback ends with the hand-over";
    EXPECT_FALSE(outgoing->shouldRotate);
    EXPECT_TRUE(VideochatStatusTimer::current().isPolling());

    // The window's close button is now the in-call screen's End Call.
    QPointer<QWidget> own = inCall->view()->window();
    own->close();
    settle();
    UIAlertController *question = shownAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->alertTitle(), QStringLiteral("End Call"));
    EXPECT_EQ(question->view()->window(), own);
    EXPECT_TRUE(own->isVisible());
    question->tap(question->actions().front());
    settle();
    EXPECT_TRUE(waitUntil([&] { return !shown<VideochatOutgoingNavigationController>(); }));
    EXPECT_TRUE(waitUntil([&] { return !own || !own->isVisible(); })) << "the call's window goes with its flow";
    EXPECT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == 1; }));
}

// What the ringing screen does with each event: events of this call close it (with the reply sheet after a
// decline), events of other calls or people change nothing.
TEST_P(OutgoingCall, RingingScreenReactsOnlyToItsOwnCall)
{
    const UserPtr callee = tabletUser(backend);
    ASSERT_TRUE(callee);
    const auto other = std::make_shared<User>(*callee);
    const auto stranger =
        JSONDecoder::apiDecoder().decode<UserPtr>(QByteArray(R"({"id":77,"firstname":"Odd"})")).value();
    const QString busyTitle = callee->firstName().value_or(QString()) + QStringLiteral(" is busy right now.");
    const QString missedTitle = callee->firstName().value_or(QString()) + QStringLiteral(" did not answer.");
    struct Case {
        const char *event;
        std::function<void(const QString &chatID)> deliver;
        bool closes;
        std::optional<QString> sheetTitle; // none: no sheet
        bool disconnects;
    };
    const std::vector<Case> cases{
        {"busy decline of this call",
         [&](const QString &id) {
             NotificationCenterExt::post(NotificationNameExt::videochatDeclined(),
                                         VideochatDeclinedData{callee, VideochatEndReason::busy, id});
         },
         true, busyTitle, true},
        {"timed-out decline without a chat id, by the callee",
         [&](const QString &) {
             NotificationCenterExt::post(NotificationNameExt::videochatDeclined(),
                                         VideochatDeclinedData{callee, VideochatEndReason::timeout, std::nullopt});
         },
         true, missedTitle, true},
        {"decline of another call by the same person",
         [&](const QString &) {
             NotificationCenterExt::post(
                 NotificationNameExt::videochatDeclined(),
                 VideochatDeclinedData{other, VideochatEndReason::busy, QStringLiteral("vc-x")});
         },
         false, std::nullopt, false},
        {"decline without a chat id by someone else",
         [&](const QString &) {
             NotificationCenterExt::post(NotificationNameExt::videochatDeclined(),
                                         VideochatDeclinedData{stranger, VideochatEndReason::busy, std::nullopt});
         },
         false, std::nullopt, false},
        {"the tablet's stream goes before the hand-over",
         [&](const QString &) { delegate()->sessionStreamDestroyed(*client->lastSession, tabletStream()); }, true,
         std::nullopt, true},
        {"another session's stream goes",
         [&](const QString &) {
             auto elsewhere = std::make_shared<FakeVideoClient::Session>();
             elsewhere->client = client.get();
             elsewhere->room = QStringLiteral("room-elsewhere");
             NotificationCenterExt::post(NotificationNameExt::openTokSessionStreamDestroyed(),
                                         std::shared_ptr<Platform::VideoSession>(elsewhere));
         },
         false, std::nullopt, false},
        {"the call is ended in the call window",
         [&](const QString &) {
             for (const auto &call : system.calls())
                 system.requestEnd(call.uuid);
         },
         true, std::nullopt, true},
    };
    for (const Case &c : cases) {
        // At the large text size only the busy sheet, for its picture.
        if (GetParam() != 1.0 && c.sheetTitle != busyTitle)
            continue;
        SCOPED_TRACE(c.event);
        ring(callee);
        const QString chatID = screen()->videochat->chatID;
        const QString room = client->lastSession->room;
        client->log.clear();
        c.deliver(chatID);
        settle();
        if (c.closes) {
            waitClosed();
            EXPECT_FALSE(delegate()->showFeedbackPrompt);
        } else {
            ASSERT_TRUE(screen());
            EXPECT_TRUE(screen()->ringbackPlayer->isRinging());
        }
        EXPECT_EQ(client->log.contains(QStringLiteral("disconnect ") + room), c.disconnects)
            << qPrintable(client->log.join(", "));
        UIAlertController *sheet = shownAlert();
        EXPECT_EQ(sheet ? sheet->alertTitle().toStdString() : "(no sheet)",
                  c.sheetTitle ? c.sheetTitle->toStdString() : "(no sheet)");
        if (sheet && c.sheetTitle == busyTitle)
            saveScreenshot(shot("reply-sheet-busy"));
        if (sheet) {
            // Each reply goes out as its text in the person's language.
            const auto before = sent("/videochat/response").size();
            sheet->tap(sheet->actions().front());
            ASSERT_TRUE(waitUntil([&] { return sent("/videochat/response").size() > before; }));
            EXPECT_EQ(sent("/videochat/response").last().value("response").toString(),
                      QStringLiteral("Please call me right away"));
            EXPECT_EQ(sent("/videochat/response").last().value("chat_id").toString(), chatID);
        }
        closeAlerts();
        if (screen()) {
            screen()->rootAncestor()->dismiss(false);
            settle();
        }
        VideochatStatusTimer::current().invalidateTimerIfValid();
        for (const auto &call : system.calls())
            system.requestEnd(call.uuid);
        settle();
        EXPECT_FALSE(ProviderDelegate::shared().endCallReason.has_value());
    }
}

// While the tablet rings, the screen's Mute and the call window's show one state.
TEST_P(OutgoingCall, MuteWhileRingingIsOneStateWithTheCallWindow)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    ring(tabletUser(backend));
    ASSERT_EQ(system.calls().size(), 1);
    const QUuid uuid = system.calls().first().uuid;
    // Call control's media is the screen's, as in the app.
    ProviderDelegate::shared().openTokDelegate = std::make_shared<OpenTokSessionControl>(delegate());
    const bool startedOn = delegate()->isAudioEnabled();
    screen()->toggleAudioButton->click();
    settle();
    EXPECT_EQ(system.call(uuid)->muted, startedOn) << "the screen's Mute reaches the call window";
    EXPECT_EQ(delegate()->isAudioEnabled(), !startedOn);
    ASSERT_TRUE(system.setMuted(uuid, !startedOn));
    settle();
    EXPECT_EQ(delegate()->isAudioEnabled(), startedOn) << "the call window's Mute reaches the screen";
    EXPECT_EQ(screen()->toggleAudioLabel->text().toStdString(), startedOn ? "Mute Audio" : "Unmute Audio");
}

// End Call while the tablet rings: the call ends with the reason cancel (its own end only), the poll stops, and the
// reply sheet follows without a title; "No thanks" sends nothing.
TEST_P(OutgoingCall, EndWhileRingingCancelsAndOffersTheSheet)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    ring(tabletUser(backend));
    const QString chatID = screen()->videochat->chatID;
    // The call has a window of its own; minimising it is no disappearance.
    QPointer<QWidget> own = screen()->view()->window();
    ASSERT_NE(own, UIScreen::main().widget());
    own->showMinimized();
    settle();
    EXPECT_EQ(screen()->appearance(), UIViewController::Appearance::appeared);
    EXPECT_TRUE(screen()->ringbackPlayer->isRinging());
    own->showNormal();
    // Closing it is End Call, asked in that window; Esc keeps the call.
    own->close();
    settle();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->alertTitle(), QStringLiteral("End Call"));
    EXPECT_EQ(shownAlert()->view()->window(), own) << "asked in the call's own window";
    EXPECT_TRUE(own->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shownAlert()->view(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_TRUE(screen()) << "Esc keeps the call";
    EXPECT_TRUE(own->isVisible());
    EXPECT_TRUE(screen()->ringbackPlayer->isRinging());
    screen()->onTapEndCall();
    settle();
    shownAlert()->tap(shownAlert()->actions().front());
    EXPECT_FALSE(VideochatStatusTimer::current().isPolling());
    waitClosed();
    EXPECT_TRUE(waitUntil([&] { return !own || !own->isVisible(); })) << "the call's window goes with its flow";
    ASSERT_TRUE(waitUntil([&] { return !sent("/videochat/end").isEmpty() && shownAlert(); }));
    EXPECT_EQ(shownAlert()->view()->window(), UIScreen::main().widget()) << "the sheet shows over the main window";
    EXPECT_EQ(sent("/videochat/status").last().value("chat_id").toString(), chatID);
    EXPECT_EQ(sent("/videochat/end").size(), 1);
    EXPECT_EQ(sent("/videochat/end").first().value("reason").toString(), QStringLiteral("cancel"));
    EXPECT_FALSE(ProviderDelegate::shared().endCallReason.has_value());
    EXPECT_EQ(shownAlert()->alertTitle(), QString());
    EXPECT_EQ(shownAlert()->actions().size(), 4u);
    shownAlert()->tap(shownAlert()->actions().back());
    settle();
    EXPECT_TRUE(sent("/videochat/response").isEmpty());
}

// End Call confirmed (twice) while the initiate request runs: once its reply is in, the call it made is ended
// fully, poll included, and the screen closes.
TEST_P(OutgoingCall, EndWhileInitiatingEndsTheCallOnceTheReplyArrives)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    holdInitiate = true;
    VideochatCalls().startVideochat(*tabletUser(backend), host);
    ASSERT_TRUE(waitUntil([&] { return screen() && heldInitiate; }));
    screen()->confirmEndCall();
    screen()->confirmEndCall();
    EXPECT_TRUE(screen()->callEndedBeforeInitiated);
    heldInitiate();
    waitClosed();
    ASSERT_TRUE(waitUntil([&] { return sent("/videochat/end").size() == 1; }));
    EXPECT_EQ(sent("/videochat/status").size(), 1);
    EXPECT_EQ(sent("/videochat/end").first().value("reason").toString(), QStringLiteral("cancel"));
    EXPECT_FALSE(VideochatStatusTimer::current().isPolling());
    EXPECT_TRUE(system.calls().isEmpty());
}

// A logout while the call is still being placed closes the screen: the account's end drops the reply that would
// have brought the call, and the screen does not wait for it.
TEST_P(OutgoingCall, ALogoutWhileTheCallIsPlacedClosesTheScreen)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    holdInitiate = true;
    VideochatCalls().startVideochat(*tabletUser(backend), host);
    ASSERT_TRUE(waitUntil([&] { return screen() && heldInitiate; }));
    NotificationCenterExt::post(NotificationNameExt::logout());
    waitClosed();
    EXPECT_TRUE(system.calls().isEmpty());
}

// A callee who declines at once takes the room with them, and on a busy machine the session can drop before its
// connect is handled: the screen then publishes nothing and ends nothing itself, and the decline that follows still
// offers the reply sheet.
TEST_P(OutgoingCall, ASessionGoneBeforeItsConnectIsHandledLeavesTheCallToTheDecline)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    const UserPtr callee = tabletUser(backend);
    place(callee);
    ASSERT_TRUE(screen() && screen()->videochat);
    const QString chatID = screen()->videochat->chatID;
    client->lastSession->status = Platform::VideoConnectionStatus::connected;
    delegate()->sessionDidConnect(*client->lastSession);
    client->lastSession->status = Platform::VideoConnectionStatus::notConnected;
    settle();
    EXPECT_FALSE(client->log.contains(QStringLiteral("publish ") + client->lastSession->room));
    ASSERT_TRUE(screen());
    EXPECT_FALSE(screen()->isClosing());
    EXPECT_TRUE(sent("/videochat/end").isEmpty());

    NotificationCenterExt::post(NotificationNameExt::videochatDeclined(),
                                VideochatDeclinedData{callee, VideochatEndReason::busy, chatID});
    waitClosed();
    UIAlertController *sheet = shownAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->alertTitle(), callee->firstName().value_or(QString()) + QStringLiteral(" is busy right now."));
    closeAlerts();
    VideochatStatusTimer::current().invalidateTimerIfValid();
    for (const auto &call : system.calls())
        system.requestEnd(call.uuid);
    settle();
}

// The call's window stays off the desktop while the call is being placed, so that its first paint does not hold up
// the replies that make the call ring: it appears as the call rings back, or after a brief while if the call is slow
// to ring.
TEST_P(OutgoingCall, TheWindowAppearsWithTheRingBackOrABriefWhileAfter)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    VideochatCalls().startVideochat(*tabletUser(backend), host);
    ASSERT_TRUE(screen());
    EXPECT_FALSE(screen()->view()->window()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return screen()->videochat.has_value(); }));
    client->lastSession->status = Platform::VideoConnectionStatus::connected;
    delegate()->sessionDidConnect(*client->lastSession);
    ASSERT_TRUE(waitUntil([&] { return screen()->ringbackPlayer && screen()->ringbackPlayer->isRinging(); }));
    EXPECT_TRUE(screen()->view()->window()->isVisible());
    screen()->confirmEndCall();
    waitClosed();

    holdInitiate = true;
    VideochatCalls().startVideochat(*tabletUser(backend), host);
    ASSERT_TRUE(waitUntil([&] { return screen() && heldInitiate; }));
    QPointer<QWidget> window = screen()->view()->window();
    EXPECT_TRUE(waitUntil([&] { return window && window->isVisible(); }));
    heldInitiate();
    ASSERT_TRUE(waitUntil([&] { return screen()->videochat.has_value(); }));
    screen()->confirmEndCall();
    waitClosed();
}

// A call that cannot be placed closes the screen: a refusal with its initiate banner, anything else with the
// generic one.
TEST_P(OutgoingCall, FailedInitiateClosesTheScreenWithItsBanner)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString banner;
    };
    const Case cases[] = {
        {"the call service is down",
         [this] {
             backend.control("videochat_service", {{"down", true}});
         },
         QStringLiteral(
             "There was an error initiating the call. Please try again later or call support for assistance.")},
        {"the backend cannot be reached", [this] { unreachable = true; },
         QStringLiteral("There was an unexpected error.")},
        // The reply names a room this app's media server does not hold: no session can be made for it.
        {"the reply names another media server", [this] { client->refuseSessions = true; },
         QStringLiteral(
             "There was an error initiating the call. Please try again later or call support for assistance.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestBanners::drop();
        c.arrange();
        VideochatCalls().startVideochat(*tabletUser(backend), host);
        EXPECT_TRUE(waitUntil([&] { return TestBanners::texts().contains(c.banner); }))
            << qPrintable(TestBanners::texts().join("|"));
        waitClosed();
        EXPECT_FALSE(VideochatStatusTimer::current().isPolling());
        EXPECT_TRUE(ProviderDelegate::shared().chats.isEmpty());
        backend.control("videochat_service", {{"down", false}});
        unreachable = false;
        client->refuseSessions = false;
    }
}

// A call the server wants feedback on: after the in-call screen unwinds, the flow closes, and only the screen the
// call was placed from is asked, once, with the call's chat id and the relative's id.
TEST_P(OutgoingCall, UnwindAfterAFeedbackCallNamesTheScreenItWasPlacedFrom)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    backend.control("videochat_feedback", {{"request", true}});
    QList<VideochatFeedbackPrompt> prompts;
    const auto token = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::unwindFromVideochatViewController(), [&](const Platform::Notification &n) {
            if (const auto *prompt = std::any_cast<VideochatFeedbackPrompt>(&n.object))
                prompts << *prompt;
        });
    ring(tabletUser(backend));
    const QString chatID = screen()->videochat->chatID;
    EXPECT_TRUE(delegate()->showFeedbackPrompt);
    delegate()->sessionStreamCreated(*client->lastSession, tabletStream());
    delegate()->subscriberDidConnect(*delegate()->subscriber);
    ASSERT_TRUE(waitUntil([] { return shown<VideochatViewController>() != nullptr; }));
    settle();
    auto *inCall = shown<VideochatViewController>();
    ASSERT_TRUE(VideochatOutgoingNavigationController::unwindFrom(*inCall));
    ASSERT_TRUE(waitUntil([&] { return !prompts.isEmpty(); }));
    settle();
    EXPECT_FALSE(shown<VideochatOutgoingNavigationController>()) << "the flow closes first";
    EXPECT_TRUE(UIWindow::desktopWindows().empty()) << "and its window goes";
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.first().feedback.chatID, chatID);
    EXPECT_EQ(prompts.first().feedback.userID, 2);
    EXPECT_FALSE(prompts.first().feedback.quality.has_value());
    EXPECT_TRUE(prompts.first().isFor(*host));
    EXPECT_FALSE(delegate()->showFeedbackPrompt);
    Platform::NotificationCenter::defaultCenter().removeObserver(token);
}

// An in-call screen of an answered incoming call is part of no outgoing flow: it has nothing to unwind to.
TEST_P(OutgoingCall, AnInCallScreenOutsideTheFlowDoesNotUnwind)
{
    if (GetParam() != 1.0)
        GTEST_SKIP() << "behaviour, not looks";
    VideochatViewController alone;
    EXPECT_FALSE(VideochatOutgoingNavigationController::unwindFrom(alone));
}
