#include "Core/API/Coding/JSONCoding.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Calls/CaptureAuthorization.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingViewController.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "tests/Talvik/Videochat/CallMediaFixture.h"
#include "tests/Talvik/Videochat/Screens/ShownController.h"
#include "tests/support/BackendUsers.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestMediaDevices.h"

#include <QLabel>
#include <QScopeGuard>

using namespace CallMedia;

namespace {

// The call screens on a real call: the relative places it from a screen of the app, the scripted tablet answers
// (or declines, or lets it ring) through the media server, and the screens show and send what the person sees and
// does.
class CallScreensThroughMedia : public CallMediaEndToEnd {
protected:
    void SetUp() override
    {
        CallMediaEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        UIViewAnimation::setAnimationsEnabled(false);
        UIScreen::main().resize(TestScreenshots::screenSize());
        Store::User::setCurrent(
            JSONDecoder::apiDecoder()
                .decode<UserPtr>(QByteArray(R"({"id":2,"firstname":"Maren","email":"maren@family.example"})"))
                .value());
        Platform::CaptureAuthorization::setProbe(
            [](Platform::CaptureMediaType) { return Platform::CaptureAuthorizationStatus::authorized; });
        Defaults::setCanRecordVideochat(true);
        host = std::make_shared<UIViewController>();
        screenWindow = std::make_shared<UIWindow>();
        screenWindow->setRootViewController(host);
        screenWindow->makeKeyAndVisible();
    }
    void TearDown() override
    {
        if (!skipReason.isEmpty())
            return;
        for (int i = 0; i < 5 && shownController<UIAlertController>(); ++i) {
            UIAlertController *alert = shownController<UIAlertController>();
            alert->tap(alert->actions().back());
            settle();
        }
        for (const auto &shown : shownWindows())
            shown->setHidden(true);
        screenWindow.reset();
        host.reset();
        settle();
        Defaults::setCanRecordVideochat(false);
        Platform::CaptureAuthorization::setProbe({});
        Store::User::setCurrent(nullptr);
        CallMediaEndToEnd::TearDown();
    }

    static VideochatOutgoingViewController *outgoing() { return shownController<VideochatOutgoingViewController>(); }
    static VideochatViewController *inCall() { return shownController<VideochatViewController>(); }
    static UIAlertController *alert() { return shownController<UIAlertController>(); }
    static void tap(UIAlertController &shown, const QString &title)
    {
        for (const auto &action : std::vector(shown.actions()))
            if (action->title() == title) {
                shown.tap(action);
                settle();
                return;
            }
        ADD_FAILURE() << "no action " << qPrintable(title);
    }

    // The relative calls the tablet, which does what its script says; the outgoing screen rings back.
    void place(const char *script, int afterMs = 300)
    {
        backend->control("tablet_script", {{"mode", script}, {"after_ms", afterMs}});
        callee = tabletUser(*backend);
        ASSERT_TRUE(callee);
        VideochatCalls().startVideochat(*callee, host);
        ASSERT_TRUE(waitUntil([] { return outgoing() && outgoing()->videochat; }));
        chatId = outgoing()->videochat->chatID;
    }
    // The tablet answers a placed call: the in-call screen takes over and shows the tablet's picture; the app sends
    // a tone.
    void handedOver()
    {
        ASSERT_TRUE(waitUntil([] { return inCall() != nullptr; }));
        Platform::JanusVideoClient::setTone(*OpenTokDelegate::current()->publisher(), appTone);
        ASSERT_TRUE(waitUntil([] {
            if (!inCall() || !inCall()->subscriberView)
                return false;
            const QImage shown = inCall()->subscriberView->grab().toImage();
            return !shown.isNull() && near(shown.pixelColor(shown.width() / 2, shown.height() / 2), tabletColour);
        })) << "the in-call screen shows the tablet's colour";
    }
    void answered()
    {
        place("answer");
        handedOver();
    }
    QJsonObject tabletSees() { return backend->control("tablet"); }
    bool tabletHearsTheApp() { return std::abs(tabletSees().value("frequency").toDouble() - appTone) < appTone / 10; }
    // The call's screens are gone, and the app ended the call with one request with the reason given (none: no
    // request at all).
    void closesWith(const std::optional<QString> &reason)
    {
        EXPECT_TRUE(waitUntil([] { return !inCall() && !outgoing(); }));
        EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty(); }));
        if (reason) {
            ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/end"), 1));
        }
        settle();
        const auto ends = sent("/videochat/end");
        ASSERT_EQ(ends.size(), reason ? 1 : 0);
        if (reason) {
            EXPECT_EQ(ends.first().value("fields").toObject().value("chat_id").toString(), chatId);
            EXPECT_EQ(ends.first().value("fields").toObject().value("reason").toString(QStringLiteral("-")), *reason);
        }
    }

    std::shared_ptr<UIViewController> host;
    std::shared_ptr<UIWindow> screenWindow;
    UserPtr callee;
    QString chatId;
};

} // namespace

TEST_F(CallScreensThroughMedia, APlacedCallRingsBackTheTabletAnswersItsPictureShowsAndEndSendsOneHangUp)
{
    place("answer", 1500);
    EXPECT_TRUE(waitUntil([] { return outgoing() && outgoing()->ringbackPlayer->isRinging(); }));
    handedOver();
    EXPECT_TRUE(waitUntil([&] { return tabletHearsTheApp(); }));
    EXPECT_TRUE(waitUntil([&] { return near(QColor(tabletSees().value("colour").toString()), appColour); }));

    inCall()->onTapEndCall();
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), QStringLiteral("End Call"));
    tap(*alert(), QStringLiteral("End Call"));
    closesWith(QStringLiteral("hangup"));
    EXPECT_TRUE(waitUntil([&] { return !tabletSees().value("in_call").toBool(); }));
    // The call's status is asked no more once it has ended.
    const qsizetype polled = sent("/videochat/status").size();
    EXPECT_FALSE(VideochatStatusTimer::current().isPolling());
    Platform::DateFormatEnvironment::advance(130s);
    settle();
    EXPECT_EQ(sent("/videochat/status").size(), polled);
    EXPECT_EQ(sent("/videochat/end").size(), 1);
}

// A busy tablet and one that does not answer close the ringing screen with the reply sheet, whose choice reaches
// the tablet as its text in the person's language.
TEST_F(CallScreensThroughMedia, ADeclinedCallOffersTheReplySheet)
{
    struct Case {
        const char *script;
        QString title; // after the callee's first name
    };
    const std::vector<Case> cases{{"busy", QStringLiteral(" is busy right now.")},
                                  {"no_answer", QStringLiteral(" did not answer.")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const int responses = sent("/videochat/response").size();
        place(c.script);
        ASSERT_TRUE(waitUntil([] { return !outgoing() && alert(); }));
        EXPECT_EQ(alert()->alertTitle(), callee->firstName().value_or(QString()) + c.title);
        tap(*alert(), QStringLiteral("Please call me right away"));
        ASSERT_TRUE(waitUntil([&] { return sent("/videochat/response").size() == responses + 1; }));
        const QJsonObject reply = sent("/videochat/response").last().value("fields").toObject();
        EXPECT_EQ(reply.value("response").toString(), QStringLiteral("Please call me right away"));
        EXPECT_EQ(reply.value("chat_id").toString(), chatId);
        EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty(); }));
    }
}

TEST_F(CallScreensThroughMedia, EndWhileTheTabletRingsSendsCancelAndOffersTheSheetWithoutATitle)
{
    place("never");
    ASSERT_TRUE(waitUntil([] { return outgoing() && outgoing()->ringbackPlayer->isRinging(); }));
    outgoing()->onTapEndCall();
    settle();
    ASSERT_TRUE(alert());
    tap(*alert(), QStringLiteral("End Call"));
    ASSERT_TRUE(waitUntil([] { return !outgoing() && alert(); }));
    EXPECT_EQ(alert()->alertTitle(), QString());
    closesWith(QStringLiteral("cancel"));
    EXPECT_EQ(status(chatId), QStringLiteral("cancelled"));
}

// The relative's own cameras reach the tablet: the one looking forward first, the one looking back after a click on
// Flip Camera, and the plain picture once both are gone, while the call goes on. Flip Camera is drawn disabled while
// there is one camera.
TEST_F(CallScreensThroughMedia, TheTabletSeesTheFrontCameraThenTheBackOneAndThePlainPictureOnceTheyAreGone)
{
    constexpr std::uint32_t front = 0xffd02020;
    constexpr std::uint32_t back = 0xfff0c020;
    const auto cleanUp = qScopeGuard([] {
        TestMediaDevices::clear();
        UIFont::setFontScale(1.0);
    });
    const auto tabletSeesColour = [&](std::uint32_t colour) {
        return waitUntil([&] { return near(QColor(tabletSees().value("colour").toString()), colour); });
    };
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        TestMediaDevices::addCamera(QStringLiteral("Front camera"), front, QStringLiteral("front"));
        TestMediaDevices::addCamera(QStringLiteral("Back camera"), back, QStringLiteral("back"));
        UIFont::setFontScale(scale);
        answered();
        EXPECT_TRUE(tabletSeesColour(front)) << qPrintable(tabletSees().value("colour").toString());
        ASSERT_TRUE(inCall()->flipCameraButton->isEnabled());
        // The own picture in its corner shows the camera too.
        EXPECT_TRUE(waitUntil([] {
            const QImage own = inCall()->ownVideoView->grab().toImage();
            return !own.isNull() && near(own.pixelColor(own.width() / 2, own.height() / 2), front);
        }));
        TestScreenshots::save(QStringLiteral("videochat-own-camera-%1").arg(scale, 0, 'f', 1),
                              inCall()->view()->window());

        QTest::mouseClick(inCall()->flipCameraButton, Qt::LeftButton);
        EXPECT_TRUE(tabletSeesColour(back)) << qPrintable(tabletSees().value("colour").toString());
        TestMediaDevices::remove(QStringLiteral("Front camera"));
        EXPECT_TRUE(waitUntil([] { return !inCall()->flipCameraButton->isEnabled(); }));
        TestMediaDevices::remove(QStringLiteral("Back camera"));
        EXPECT_TRUE(tabletSeesColour(appColour)) << qPrintable(tabletSees().value("colour").toString());
        EXPECT_TRUE(waitUntil([&] { return tabletHearsTheApp(); }));
        EXPECT_TRUE(tabletSees().value("in_call").toBool());

        const auto ends = sent("/videochat/end").size();
        inCall()->onTapEndCall();
        settle();
        ASSERT_TRUE(alert());
        tap(*alert(), QStringLiteral("End Call"));
        EXPECT_TRUE(waitUntil([] { return !inCall() && !outgoing(); }));
        EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty() && sent("/videochat/end").size() == ends + 1; }));
        ASSERT_TRUE(waitUntil([&] { return !tabletSees().value("in_call").toBool(); }));
    }
}

// Mute silences the app at the tablet and camera off reaches it as video disabled; both come back.
TEST_F(CallScreensThroughMedia, MuteAndCameraOffReachTheTablet)
{
    answered();
    ASSERT_TRUE(waitUntil([&] { return tabletHearsTheApp(); }));
    inCall()->toggleAudioButton->click();
    EXPECT_TRUE(waitUntil([&] { return tabletSees().value("level").toDouble() < 0.01; }));
    inCall()->toggleAudioButton->click();
    EXPECT_TRUE(waitUntil([&] { return tabletHearsTheApp(); }));

    inCall()->toggleVideoButton->click();
    EXPECT_TRUE(waitUntil([&] { return !tabletSees().value("video_on").toBool(true); }));
    inCall()->toggleVideoButton->click();
    EXPECT_TRUE(waitUntil([&] { return tabletSees().value("video_on").toBool(false); }));
}

// Recording asks the tablet: a refusal shows the declined alert; consent shows "Waiting for consent", then the
// marker and the blue banner; the tablet hanging up closes the in-call screen through the destination dialog, shown
// once.
TEST_F(CallScreensThroughMedia, RecordingWithTheTabletsConsentAndTheTabletHangingUp)
{
    answered();
    VideochatViewController *screen = inCall();
    ASSERT_TRUE(screen->startRecordingButton->isVisible());

    backend->control("tablet_recording", {{"consent", false}});
    screen->startRecordingButton->click();
    EXPECT_TRUE(screen->waitingForConsentView->isVisible());
    ASSERT_TRUE(waitUntil([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->alertTitle(), QStringLiteral("Recording Declined"));
    tap(*alert(), QStringLiteral("OK"));
    EXPECT_TRUE(screen->startRecordingButton->isVisible());
    EXPECT_FALSE(screen->recordingView->isVisible());

    backend->control("tablet_recording", {{"consent", true}});
    screen->startRecordingButton->click();
    EXPECT_TRUE(screen->waitingForConsentView->isVisible());
    EXPECT_EQ(screen->waitingForConsentLabel->text(), QStringLiteral("Waiting for consent"));
    ASSERT_TRUE(waitUntil([&] { return screen->recordingView->isVisible(); }));
    EXPECT_FALSE(screen->waitingForConsentView->isVisible());
    // The banner is placed on the screen a turn after the marker shows.
    QStringList banners;
    EXPECT_TRUE(waitUntil([&] {
        banners.clear();
        for (Banner *banner : screen->view()->findChildren<Banner *>())
            banners << banner->label()->text();
        return banners.contains(QStringLiteral("This call is now being recorded"));
    })) << qPrintable(banners.join('|'));

    // The tablet hangs up.
    const int ends = sent("/videochat/end").size();
    backend->control("videochat_end", {{"chat_id", chatId}, {"by", qint64(DevBackend::Demo::tabletUserId)}});
    ASSERT_TRUE(waitUntil([] { return alert() != nullptr; }));
    UIAlertController *dialog = alert();
    EXPECT_EQ(dialog->message(),
              QStringLiteral("Your recording will be sent to maren@family.example in a few minutes."));
    settle();
    EXPECT_EQ(alert(), dialog) << "one dialog";
    EXPECT_EQ(dialog->presentedViewController(), nullptr) << "one dialog";
    tap(*dialog, QStringLiteral("OK"));
    EXPECT_TRUE(waitUntil([] { return !inCall(); }));
    EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty(); }));
    settle();
    EXPECT_LE(sent("/videochat/end").size(), ends + 1) << "at most the app's own end of the call";
}

// The tablet calls again while its last call is still up here (its end still on its way): answered, the new call
// ends the old one with one hang-up and shows the tablet's picture, and so does the next call, placed as soon as that
// one has ended.
TEST_F(CallScreensThroughMedia, ATabletCallAnsweredInPlaceOfTheCallThatWasUpShowsItsPicture)
{
    calls->screens = true;
    const auto showsTheTablet = [](const QString &chat) {
        return waitUntil(
            [&] {
                const VideochatViewController *shown = inCall();
                if (!shown || !shown->subscriberView || !shown->transfer || !shown->transfer->videochat
                    || shown->transfer->videochat->chatID != chat)
                    return false;
                const QImage seen = shown->subscriberView->grab().toImage();
                return !seen.isNull() && near(seen.pixelColor(seen.width() / 2, seen.height() / 2), tabletColour);
            },
            30s);
    };
    const QString first = tabletCalls();
    press("answer");
    ASSERT_TRUE(showsTheTablet(first));

    const QString second = tabletCalls();
    press("answer");
    EXPECT_TRUE(showsTheTablet(second)) << "the call answered in place of the one that was up";
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/videochat/end"), 1));
    ASSERT_EQ(sent("/videochat/end").size(), 1);
    EXPECT_EQ(sent("/videochat/end").first().value("fields").toObject().value("chat_id").toString(), first);

    press("end");
    ASSERT_TRUE(waitUntil([&] { return system.calls().isEmpty() && !inCall(); }));
    const QString third = tabletCalls();
    press("answer");
    EXPECT_TRUE(showsTheTablet(third)) << "the next call";
    press("end");
    EXPECT_TRUE(waitUntil([&] { return system.calls().isEmpty() && !inCall(); }));
}
