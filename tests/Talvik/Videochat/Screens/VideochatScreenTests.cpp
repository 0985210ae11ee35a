#include "Core/API/Coding/JSONCoding.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/Enum/PushSubject.h"
#include "Core/Model/User.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/Calls/CaptureAuthorization.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Services/ScreenSaverInhibitor.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Gradient/BackgroundGradableView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/Video/VideoFrameView.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackNotificationNames.h"
#include "Talvik/Videochat/Screens/VideochatNavigationController.h"
#include "Talvik/Videochat/Screens/VideochatStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatViewController.h"
#include "Talvik/Videochat/VideochatMedia.h"
#include "tests/e2e-support/DesktopNotices.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/CallWindowButtons.h"
#include "tests/support/FakeVideoClient.h"
#include "tests/support/LoggedEvents.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/UITest.h"
#include "tests/support/VirtualDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <array>
#include <chrono>

using namespace std::chrono_literals;
using Platform::CaptureAuthorizationStatus;
using Platform::CaptureMediaType;
using Platform::VideoConnectionStatus;

namespace {

UserPtr person(const QString &json)
{
    return JSONDecoder::apiDecoder().decode<UserPtr>(json.toUtf8()).value();
}

Platform::VideoStreamRef stream(const QString &id, bool video = true)
{
    return std::make_shared<const Platform::VideoStream>(
        Platform::VideoStream{id, connection(QStringLiteral("tablet")), {}, true, video});
}

QImage picture(const QColor &colour, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A stand-in for the desktop's screen saver on a bus of the test's own.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;

public slots:
    uint Inhibit(const QString &, const QString &)
    {
        calls << QStringLiteral("Inhibit");
        return 7;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// The in-call screen over the fake video client, with call control's record of the call, on the phone-sized test
// screen above a host screen that stands for whatever the call came over.
class VideochatScreen : public UITest {
public:
    void SetUp() override
    {
        UITest::SetUp();
        endedCalls.clear();
        archiveRequests.clear();
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        OpenTokDelegate::CallControl control;
        control.recordFor = [](const QString &chatID) -> std::optional<OpenTokDelegate::CallRecord> {
            for (const auto &chat : ProviderDelegate::shared().chats)
                if (chat.videochat.chatID == chatID)
                    return OpenTokDelegate::CallRecord{chatID, chat.direction};
            return std::nullopt;
        };
        control.endCall = [this](const QString &chatID) { endedCalls << chatID; };
        // As the app says it.
        control.connectionLost = [] {
            (new Banner(LocalizedString::Videochat::Error::connectionLost(), UIColor::bannerRed()))->present(nullptr);
        };
        control.sendArchiveStart = [this](const QString &chatID,
                                          std::function<void(const OpenTokDelegate::RequestFailure *)> done) {
            archiveRequests << chatID;
            archiveDone = std::move(done);
        };
        OpenTokDelegate::setEnvironment([client = client] { return client; }, control);
        delegate = OpenTokDelegate::current();
        Platform::CaptureAuthorization::setProbe(
            [this](CaptureMediaType type) { return type == CaptureMediaType::video ? camera : microphone; });
        Defaults::setCanRecordVideochat(true);
        Defaults::setAffiliate(std::nullopt);
    }
    void TearDown() override
    {
        if (flow && flow->presentingViewController())
            flow->presentingViewController()->dismiss(false);
        settle();
        flow.reset();
        screen.reset();
        host.reset();
        UITest::TearDown();
        Platform::CaptureAuthorization::setProbe({});
        ProviderDelegate::setShared(nullptr);
        delegate.reset();
        OpenTokDelegate::setEnvironment({}, {});
        Store::User::setCurrent(nullptr);
        Platform::DateFormatEnvironment::setNow(std::nullopt);
    }

    VideochatTransfer transferFor(bool incoming) const { return transferFor(incoming, grandma); }
    VideochatTransfer transferFor(bool incoming, const UserPtr &user) const
    {
        return VideochatTransfer{incoming, true, false, user, call};
    }
    // Call control's record of the call and its connected session.
    void connectCall(bool incoming)
    {
        ProviderDelegate::shared().chats.append(
            ProviderDelegate::Chat{call, grandma, QUuid::createUuid(), false,
                                   incoming ? CallDirection::inbound : CallDirection::outbound, false});
        delegate->answer(call);
        session = client->lastSession;
        session->status = VideoConnectionStatus::connected;
        session->own = connection(QStringLiteral("me"));
        delegate->sessionConnectionCreated(*session, tablet);
    }
    // The screens call control opens, presented over the host.
    void open(const VideochatTransfer &transfer, bool connected = true)
    {
        if (connected)
            connectCall(transfer.isIncoming);
        host = std::make_shared<RecordingViewController>(QStringLiteral("host"), &log);
        show(host);
        flow = std::dynamic_pointer_cast<VideochatNavigationController>(
            VideochatStoryboard::storyboard()->instantiateInitialViewController());
        ASSERT_TRUE(flow);
        flow->viewWillPresent(transfer);
        screen = std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController());
        ASSERT_TRUE(screen);
        host->present(flow, false);
        settle();
    }
    // An answered call as call control opens it: in a desktop window of its own, which `own` is set to.
    void openInItsOwnWindow(UIWindow *&own)
    {
        connectCall(true);
        ProviderDelegate::shared().openVideochatController(call, grandma);
        settle();
        flow = VideochatStoryboard::shownFlow();
        ASSERT_TRUE(flow);
        screen = std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController());
        ASSERT_TRUE(screen);
        own = flow->window();
        ASSERT_TRUE(own && own->isDesktopWindow());
    }
    // The other side's stream, subscribed and connected.
    void subscribeTablet(bool video = true)
    {
        delegate->subscribe(stream(QStringLiteral("tablet-stream"), video), call);
        delegate->subscriberDidConnect(*delegate->subscriber);
        settle();
    }
    void signal(const QString &status)
    {
        delegate->sessionReceivedSignal(*session, OpenTokDelegate::SIGNAL_ARCHIVE_STATUS, tablet,
                                        QStringLiteral(R"({"status":"%1"})").arg(status));
        settle();
    }
    bool flowClosed() const { return !flow->presentingViewController(); }
    std::shared_ptr<UIAlertController> alert() const
    {
        for (auto above = screen->presentedViewController(); above; above = above->presentedViewController())
            if (auto shown = std::dynamic_pointer_cast<UIAlertController>(above); shown && !shown->isBeingDismissed())
                return shown;
        return nullptr;
    }
    // `thenSettle` false looks at the screen before any reply can come in.
    void tap(UIAlertController &shown, const QString &title, bool thenSettle = true)
    {
        for (const auto &action : shown.actions())
            if (action->title() == title) {
                shown.tap(action);
                if (thenSettle)
                    settle();
                return;
            }
        ADD_FAILURE() << "no action " << title.toStdString();
    }
    int clientCount(const QString &operation) const { return client->log.count(operation + QStringLiteral(" room-1")); }

    Platform::FakeCallSystem system;
    std::shared_ptr<FakeVideoClient> client = std::make_shared<FakeVideoClient>();
    std::shared_ptr<OpenTokDelegate> delegate;
    std::shared_ptr<FakeVideoClient::Session> session;
    const Videochat call{QStringLiteral("chat-1"),
                         QStringLiteral("key"),
                         QStringLiteral("token-1"),
                         QStringLiteral("room-1"),
                         false,
                         false};
    const Platform::VideoConnectionRef tablet = connection(QStringLiteral("tablet"));
    const UserPtr grandma = person(QStringLiteral(R"({"id":5,"firstname":"Ingrid","role":"grandma"})"));
    CaptureAuthorizationStatus camera = CaptureAuthorizationStatus::authorized;
    CaptureAuthorizationStatus microphone = CaptureAuthorizationStatus::authorized;
    QStringList endedCalls;
    QStringList archiveRequests;
    std::function<void(const OpenTokDelegate::RequestFailure *)> archiveDone;
    std::shared_ptr<RecordingViewController> host;
    std::shared_ptr<VideochatNavigationController> flow;
    std::shared_ptr<VideochatViewController> screen;
};

} // namespace

// What each event of the video session and of call control does to the screen: the other side's picture, the
// subscription of a new stream (exactly once, and only while the session is connected), and the end of the call.
TEST_F(VideochatScreen, SessionEventsTable)
{
    struct Case {
        const char *what;
        bool incoming;
        std::function<void(VideochatScreen &)> events;
        std::optional<bool> noVideoShown;
        int subscribes;
        bool closed;
        std::function<void(VideochatScreen &)> check = {};
    };
    const auto otherSession = [](VideochatScreen &t) {
        auto stranger = std::make_shared<FakeVideoClient::Session>();
        stranger->client = t.client.get();
        stranger->room = QStringLiteral("room-2");
        return stranger;
    };
    const auto endOf = [](VideochatScreen &t, const QString &chatID) {
        ProviderDelegate::Chat ended{t.call, t.grandma, QUuid::createUuid(), true, CallDirection::inbound, false};
        ended.videochat.chatID = chatID;
        NotificationCenterExt::post(NotificationNameExt::videochatEnd(), ended);
        settle();
    };
    const std::vector<Case> cases{
        {"the tablet's picture arrives", true, [](VideochatScreen &t) { t.subscribeTablet(true); }, false, 1, false},
        {"the tablet sends no picture", true, [](VideochatScreen &t) { t.subscribeTablet(false); }, true, 1, false},
        {"the tablet switches its camera off", true,
         [](VideochatScreen &t) {
             t.subscribeTablet(true);
             t.delegate->subscriberVideoDisabled(*t.delegate->subscriber, 1);
             settle();
         },
         true, 1, false},
        {"and on again", false,
         [](VideochatScreen &t) {
             t.subscribeTablet(true);
             t.delegate->subscriberVideoDisabled(*t.delegate->subscriber, 1);
             t.delegate->subscriberVideoEnabled(*t.delegate->subscriber, 1);
             settle();
         },
         false, 1, false},
        {"a placed call's new stream, twice", false,
         [](VideochatScreen &t) {
             const auto fresh = stream(QStringLiteral("s2"));
             t.delegate->sessionStreamCreated(*t.session, fresh);
             t.delegate->sessionStreamCreated(*t.session, fresh);
         },
         std::nullopt, 1, false},
        {"a stream while the session still connects", false,
         [](VideochatScreen &t) {
             t.session->status = VideoConnectionStatus::connecting;
             t.delegate->sessionStreamCreated(*t.session, stream(QStringLiteral("s2")));
         },
         std::nullopt, 0, false},
        {"an answered call's stream is call control's", true,
         [](VideochatScreen &t) { t.delegate->sessionStreamCreated(*t.session, stream(QStringLiteral("s2"))); },
         std::nullopt, 0, false},
        {"a stream of another session", false,
         [&](VideochatScreen &t) {
             auto stranger = otherSession(t);
             NotificationCenterExt::post(NotificationNameExt::openTokSessionStreamCreated(),
                                         OpenTokSessionStreamCreatedNotification{stranger, stream("s3")});
         },
         std::nullopt, 0, false},
        {"another session disconnects", true,
         [&](VideochatScreen &t) {
             NotificationCenterExt::post(NotificationNameExt::openTokSessionDidDisconnect(),
                                         std::shared_ptr<Platform::VideoSession>(otherSession(t)));
             settle();
         },
         std::nullopt, 0, false},
        {"the call's session disconnects", true,
         [](VideochatScreen &t) {
             t.delegate->sessionDidDisconnect(*t.session);
             settle();
         },
         std::nullopt, 0, true},
        {"the tablet leaves the call", true,
         [](VideochatScreen &t) {
             t.delegate->sessionConnectionDestroyed(*t.session, t.tablet);
             settle();
         },
         std::nullopt, 0, true},
        {"call control ends another call", true, [&](VideochatScreen &t) { endOf(t, QStringLiteral("chat-9")); },
         std::nullopt, 0, false},
        {"call control ends this call", true, [&](VideochatScreen &t) { endOf(t, QStringLiteral("chat-1")); },
         std::nullopt, 0, true},
        {"answering failed", true,
         [](VideochatScreen &) {
             NotificationCenterExt::post(NotificationNameExt::videochatAnsweredError(), Platform::RequestError());
             settle();
         },
         std::nullopt, 0, false,
         [](VideochatScreen &t) {
             const auto banners = t.screen->view()->findChildren<Banner *>();
             ASSERT_EQ(banners.size(), 1);
             EXPECT_EQ(banners.first()->label()->text(), QStringLiteral("Unable to answer call"));
         }},
        {"the call window mutes", true,
         [](VideochatScreen &t) {
             t.delegate->setAudioEnabled(false);
             NotificationCenterExt::post(NotificationNameExt::opentokPublisherAudioToggle());
             settle();
         },
         std::nullopt, 0, false,
         [](VideochatScreen &t) { EXPECT_EQ(t.screen->toggleAudioLabel->text(), QStringLiteral("Unmute Audio")); }},
        {"the tablet's picture may cut out", true,
         [](VideochatScreen &t) {
             t.subscribeTablet();
             t.delegate->subscriberVideoDisableWarning(*t.delegate->subscriber);
             settle();
         },
         false, 1, false,
         [](VideochatScreen &t) {
             const auto banners = t.screen->view()->findChildren<Banner *>();
             ASSERT_EQ(banners.size(), 1);
             EXPECT_TRUE(
                 banners.first()->label()->text().startsWith(QStringLiteral("Your Internet Connection is Weak.")));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(transferFor(c.incoming));
        client->log.clear();
        c.events(*this);
        if (c.noVideoShown) {
            EXPECT_EQ(screen->noVideoView->isVisible(), *c.noVideoShown);
        }
        EXPECT_EQ(clientCount(QStringLiteral("subscribe")), c.subscribes) << client->log.join(", ").toStdString();
        EXPECT_EQ(flowClosed(), c.closed);
        // The screen beneath the call is never closed with it.
        EXPECT_EQ(host->appearance(),
                  c.closed ? UIViewController::Appearance::appeared : UIViewController::Appearance::disappeared);
        if (c.closed) {
            EXPECT_FALSE(delegate->sessions.contains(call.chatID));
            // The call itself ends in call control with its session.
            EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-1")});
        }
        if (c.check)
            c.check(*this);
        TearDown();
        SetUp();
    }
}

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

// The microphone and camera toggles need access: without it they explain and change nothing. The tablet's events
// never switch back on what the person switched off, and a microphone allowed during the call comes on once.
TEST_F(VideochatScreen, TogglesAndThePersonsChoices)
{
    microphone = CaptureAuthorizationStatus::denied;
    camera = CaptureAuthorizationStatus::denied;
    open(transferFor(false));
    const bool audio = delegate->isAudioEnabled();
    const bool video = delegate->isVideoEnabled();
    const QString audioCaption = screen->toggleAudioLabel->text();
    screen->toggleAudioButton->click();
    // The alert that explains shows in the call's window, over the call, not in the app's main window.
    ASSERT_TRUE(waitUntil([&] { return flow->presentedViewController() != nullptr; }));
    auto *explained = dynamic_cast<UIAlertController *>(flow->presentedViewController().get());
    ASSERT_TRUE(explained);
    EXPECT_EQ(explained->alertTitle(), QStringLiteral("Microphone Access Needed"));
    explained->tap(explained->cancelAction());
    ASSERT_TRUE(waitUntil([&] { return flow->presentedViewController() == nullptr; }));
    screen->toggleVideoButton->click();
    screen->flipCameraButton->click();
    settle();
    EXPECT_EQ(delegate->isAudioEnabled(), audio);
    EXPECT_EQ(delegate->isVideoEnabled(), video);
    EXPECT_EQ(screen->toggleAudioLabel->text(), audioCaption);
    TearDown();
    SetUp();

    // An incoming call answered before the microphone was decided: it starts muted.
    microphone = CaptureAuthorizationStatus::notDetermined;
    camera = CaptureAuthorizationStatus::authorized;
    open(transferFor(true));
    EXPECT_FALSE(delegate->isAudioEnabled());
    EXPECT_EQ(screen->toggleAudioLabel->text(), QStringLiteral("Unmute Audio"));
    subscribeTablet();
    EXPECT_TRUE(delegate->isVideoEnabled());
    EXPECT_TRUE(screen->publisherView->isVisible());

    screen->toggleVideoButton->click();
    EXPECT_FALSE(delegate->isVideoEnabled());
    EXPECT_EQ(screen->toggleVideoLabel->text(), QStringLiteral("Camera On"));
    microphone = CaptureAuthorizationStatus::authorized;
    delegate->subscriberVideoEnabled(*delegate->subscriber, 1);
    delegate->subscriberDidConnect(*delegate->subscriber);
    settle();
    EXPECT_FALSE(delegate->isVideoEnabled()) << "the camera stays off";
    EXPECT_FALSE(screen->publisherView->isVisible());
    EXPECT_TRUE(delegate->isAudioEnabled()) << "the microphone allowed meanwhile comes on";

    screen->toggleAudioButton->click();
    EXPECT_FALSE(delegate->isAudioEnabled());
    delegate->subscriberVideoEnabled(*delegate->subscriber, 1);
    settle();
    EXPECT_FALSE(delegate->isAudioEnabled()) << "and stays off once the person muted it";

    // The next call does not start muted.
    screen->onCallEnded();
    settle();
    EXPECT_TRUE(flowClosed());
    EXPECT_TRUE(delegate->isAudioEnabled());
}

// A call answered while no microphone could be used starts muted, and the microphone comes on by itself once it can
// be used, whenever that is: the other side hears the person from then on.
TEST_F(VideochatScreen, AMicrophoneThatBecomesUsableMidCallComesOn)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    microphone = CaptureAuthorizationStatus::denied;
    open(transferFor(true));
    subscribeTablet();
    EXPECT_FALSE(delegate->isAudioEnabled());
    EXPECT_EQ(screen->toggleAudioLabel->text(), QStringLiteral("Unmute Audio"));
    Platform::DateFormatEnvironment::advance(30s);
    settle();
    EXPECT_FALSE(delegate->isAudioEnabled()) << "still no microphone";

    microphone = CaptureAuthorizationStatus::authorized;
    Platform::DateFormatEnvironment::advance(3s);
    settle();
    EXPECT_TRUE(delegate->isAudioEnabled());
    EXPECT_EQ(screen->toggleAudioLabel->text(), QStringLiteral("Mute Audio"));

    // Once on, the person's own choice holds.
    screen->toggleAudioButton->click();
    Platform::DateFormatEnvironment::advance(10s);
    settle();
    EXPECT_FALSE(delegate->isAudioEnabled());
}

// A call has one mute state: the call window's Mute and the screen's each change it and both show it, also when the
// app mutes the call itself for want of a microphone and switches it on again once one can be used.
TEST_F(VideochatScreen, MuteFromEitherWindowShowsInTheOther)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    microphone = CaptureAuthorizationStatus::denied;
    connectCall(true);
    ProviderDelegate &provider = ProviderDelegate::shared();
    const QUuid uuid = provider.chats.last().callUUID;
    provider.callManager().start(Call{uuid, QStringLiteral("Grandma")});
    provider.openTokDelegate = std::make_shared<OpenTokSessionControl>(delegate);
    Platform::CallWindow window(system);
    open(transferFor(true), false);
    subscribeTablet();
    const auto windowMute = [&] { return window.findChild<QPushButton *>(QStringLiteral("mute")); };
    ASSERT_TRUE(windowMute());
    const auto showsMuted = [&](bool muted, const char *when) {
        settle();
        EXPECT_EQ(system.call(uuid)->muted, muted) << when;
        EXPECT_EQ(delegate->isAudioEnabled(), !muted) << when;
        EXPECT_EQ(windowMute()->text().toStdString(), muted ? "Unmute" : "Mute") << when;
        EXPECT_EQ(screen->toggleAudioLabel->text().toStdString(), muted ? "Unmute Audio" : "Mute Audio") << when;
    };
    showsMuted(true, "no microphone");
    microphone = CaptureAuthorizationStatus::authorized;
    Platform::DateFormatEnvironment::advance(3s);
    showsMuted(false, "the microphone came");

    const struct {
        const char *where;
        bool muted;
    } presses[] = {{"window", true}, {"screen", false}, {"screen", true}, {"window", false}};
    for (const auto &press : presses) {
        if (QLatin1String(press.where) == QLatin1String("window"))
            pressCallButton(window, "mute");
        else
            screen->toggleAudioButton->click();
        showsMuted(press.muted, press.where);
    }
}

// A call whose session failed before the screen came closes at once.
TEST_F(VideochatScreen, FailedSessionClosesOnArrival)
{
    connectCall(true);
    session->status = VideoConnectionStatus::failed;
    open(transferFor(true), false);
    EXPECT_TRUE(flowClosed());
}

// The own video is 90 by 130 in a tall window and 130 by 90 in a wide one, and dragging it past an edge stops 8
// points inside; the other side's picture is 4:3 across the width or the height.
TEST_F(VideochatScreen, VideoSizesAndDragging)
{
    open(transferFor(false));
    subscribeTablet();
    EXPECT_EQ(screen->publisherView->size(), QSize(90, 130));
    EXPECT_EQ(screen->remoteVideoView->size(), QSize(390, 293));

    QWidget *own = screen->publisherView;
    const auto send = [own](QEvent::Type type, QPointF global) {
        QMouseEvent event(type, QPointF(5, 5), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(own, &event);
    };
    send(QEvent::MouseButtonPress, {100, 100});
    send(QEvent::MouseMove, {-900, -900});
    send(QEvent::MouseButtonRelease, {-900, -900});
    EXPECT_EQ(own->geometry().topLeft(), QPoint(8, 8));
    send(QEvent::MouseButtonPress, {0, 0});
    send(QEvent::MouseMove, {2000, 2000});
    send(QEvent::MouseButtonRelease, {2000, 2000});
    EXPECT_EQ(own->geometry().bottomRight() + QPoint(1, 1), QPoint(390 - 8, 844 - 8));

    UIScreen::main().resize(QSize(844, 390));
    settle();
    screen->layoutIfNeeded();
    EXPECT_EQ(screen->publisherView->size(), QSize(130, 90));
    EXPECT_EQ(screen->remoteVideoView->size(), QSize(520, 390));
    EXPECT_EQ(own->geometry().bottomRight() + QPoint(1, 1), QPoint(844 - 8, 390 - 8)) << "still inside";
}

// Each video shows a picture as soon as the client announces it, with the clock standing still (no timer looks for
// pictures), and a closed screen leaves the client's pictures alone.
TEST_F(VideochatScreen, PicturesShowAsTheyArrive)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    open(transferFor(false));
    subscribeTablet();
    auto remote = std::static_pointer_cast<FakeVideoClient::Subscriber>(delegate->subscriber);
    auto own = std::static_pointer_cast<FakeVideoClient::Publisher>(delegate->publisher());
    ASSERT_TRUE(remote->frameListener);
    ASSERT_TRUE(own->frameListener);
    for (const QColor colour : {QColor(Qt::green), QColor(Qt::blue)}) {
        remote->show(picture(colour, QSize(640, 480)));
        own->show(picture(colour.darker(), QSize(480, 640)));
        EXPECT_EQ(screen->remoteVideoView->currentFrame().cacheKey(), remote->frame.cacheKey())
            << qPrintable(colour.name());
        EXPECT_EQ(screen->ownVideoView->currentFrame().cacheKey(), own->frame.cacheKey()) << qPrintable(colour.name());
    }
    // The pictures are asked for at the views' sizes, so that painting them scales nothing.
    EXPECT_EQ(remote->box, screen->remoteVideoView->frameBox());
    EXPECT_EQ(own->box, screen->ownVideoView->frameBox());
    EXPECT_FALSE(remote->box.isEmpty());

    flow->presentingViewController()->dismiss(false);
    settle();
    EXPECT_FALSE(remote->frameListener);
    EXPECT_FALSE(own->frameListener);
}

// The controls step aside 5 s after the screen appears and come back with the mouse, and stay while the keyboard is
// on them.
TEST_F(VideochatScreen, ControlBarHidesAndComesBack)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    open(transferFor(true));
    EXPECT_FALSE(screen->areButtonsHidden());
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_TRUE(screen->areButtonsHidden());
    EXPECT_GE(screen->buttonViewForAnimation->y(), screen->view()->height());

    QMouseEvent moved(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(screen->subscriberView, &moved);
    settle();
    EXPECT_FALSE(screen->areButtonsHidden());
    EXPECT_LT(screen->buttonViewForAnimation->geometry().bottom(), screen->view()->height());

    screen->toggleAudioButton->setFocus();
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_FALSE(screen->areButtonsHidden()) << "the keyboard is on the bar";
    screen->view()->setFocus();
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_TRUE(screen->areButtonsHidden());
}

// The bar stays while the pointer rests on it; once hidden, a click where a control sits acts on that control as
// it brings the bar back, and a click elsewhere only brings the bar back.
TEST_F(VideochatScreen, ControlBarStaysUnderThePointerAndAHiddenControlStillActs)
{
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    open(transferFor(false));
    QWidget *root = screen->view();
    const QPoint mute = screen->toggleAudioButton->mapTo(root, screen->toggleAudioButton->rect().center());
    const auto pointAt = [root](const QPoint &at) {
        QCursor::setPos(root->mapToGlobal(at));
        QWidget *under = root->childAt(at);
        QTest::mouseMove(under ? under : root, (under ? under : root)->mapFrom(root, at));
    };
    pointAt(mute);
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    EXPECT_FALSE(screen->areButtonsHidden()) << "the pointer rests on the bar";
    pointAt(QPoint(20, 20));
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    ASSERT_TRUE(screen->areButtonsHidden());

    // Clicked where Mute is drawn when the bar is up: what is under the pointer now is the call's picture.
    const bool audio = delegate->isAudioEnabled();
    QWidget *under = root->childAt(mute);
    ASSERT_TRUE(under);
    ASSERT_FALSE(screen->buttonViewForAnimation->isAncestorOf(under));
    QCursor::setPos(root->mapToGlobal(mute));
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(root, mute));
    settle();
    EXPECT_NE(delegate->isAudioEnabled(), audio) << "the click acted on Mute";
    EXPECT_FALSE(screen->areButtonsHidden());

    pointAt(QPoint(20, 20));
    Platform::DateFormatEnvironment::advance(5000ms);
    settle();
    ASSERT_TRUE(screen->areButtonsHidden());
    QWidget *picture = root->childAt(QPoint(20, 20)) ? root->childAt(QPoint(20, 20)) : root;
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->mapFrom(root, QPoint(20, 20)));
    settle();
    EXPECT_NE(delegate->isAudioEnabled(), audio) << "a click away from the controls changes nothing";
    EXPECT_FALSE(screen->areButtonsHidden());
    QCursor::setPos(QPoint(0, 0));
}

namespace {

// The in-call screen with its animations running on the pinned app clock, driven as a hand drives it: the pointer
// arrives and the press follows at a person's pace, the release a moment later.
class ControlBar : public VideochatScreen, public ::testing::WithParamInterface<double> {
public:
    using State = VideochatViewController::ControlBarState;

    void SetUp() override
    {
        VideochatScreen::SetUp();
        UIFont::setFontScale(GetParam());
        playTogetherWas = Defaults::videoCallPlayTogetherEnabled();
        checkersWas = Defaults::pimbrelCheckersEnabled();
        Defaults::setVideoCallPlayTogetherEnabled(true);
        Defaults::setPimbrelCheckersEnabled(true);
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        UIViewAnimation::setAnimationsEnabled(true);
        open(transferFor(true));
        delegate->sessionReceivedSignal(*session, OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ENABLED_GAMES, tablet,
                                        QStringLiteral("checkers"));
        run(100ms);
        ASSERT_EQ(screen->controlBarState(), State::shown);
        ASSERT_TRUE(screen->playTogetherButton->isVisible());
        root = screen->view();
        shownBar = screen->buttonViewForAnimation->geometry();
        ASSERT_EQ(shownBar.bottom(), root->height() - 1);
        controls = {
            {"Mute", screen->toggleAudioButton,
             [this] {
                 return delegate->isAudioEnabled() != audioBefore
                        && events->all().contains(QStringLiteral("videochat_microphone_toggle"));
             }},
            {"End Call", screen->endCallButton,
             [this] {
                 const auto shown = alert();
                 return shown && shown->alertTitle() == LocalizedString::Videochat::callEnd();
             }},
            {"Play Together", screen->playTogetherButton,
             [this] {
                 const auto shown = alert();
                 return shown && shown->alertTitle() == LocalizedString::Games::playTogetherInviteTitle()
                        && events->all().contains(QStringLiteral("videochat_play_together_open"));
             }},
        };
        for (auto &control : controls) {
            control.place = control.button->mapTo(root, control.button->rect().center());
            const QWidget *words = wordsOf(control.button);
            control.words = words->mapTo(root, words->rect().center());
        }
    }
    void TearDown() override
    {
        closeQuestions();
        QCursor::setPos(QPoint(0, 0));
        UIViewAnimation::setAnimationsEnabled(false);
        VideochatScreen::TearDown();
        Defaults::setVideoCallPlayTogetherEnabled(playTogetherWas);
        Defaults::setPimbrelCheckersEnabled(checkersWas);
        UIFont::setFontScale(1.0);
    }

    struct Control {
        const char *name;
        QAbstractButton *button;
        // The control did what a press on it asks for, since expectAction().
        std::function<bool()> acted;
        // Its centre in the screen while the bar is up.
        QPoint place = {};
        // The middle of its words, there.
        QPoint words = {};
    };

    // The caption under a round control.
    QWidget *wordsOf(const QAbstractButton *button) const
    {
        for (StyledLabel *caption : {screen->toggleAudioLabel, screen->toggleVideoLabel, screen->flipCameraLabel,
                                     screen->endCallLabel, screen->playTogetherLabel})
            if (caption->parentWidget() == button->parentWidget())
                return caption;
        ADD_FAILURE() << "no words";
        return root;
    }
    static void run(std::chrono::milliseconds interval)
    {
        Platform::DateFormatEnvironment::advance(interval);
        settle();
    }
    QWidget *under(const QPoint &at) const
    {
        QWidget *hit = root->childAt(at);
        return hit ? hit : root;
    }
    void pointAt(const QPoint &at)
    {
        QCursor::setPos(root->mapToGlobal(at));
        QTest::mouseMove(under(at), under(at)->mapFrom(root, at));
        settle();
    }
    // Pressed where the pointer is, released 0.1 s later.
    void click(const QPoint &at)
    {
        QWidget *pressed = under(at);
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(root, at));
        run(100ms);
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFrom(root, at));
        settle();
    }
    void expectAction()
    {
        audioBefore = delegate->isAudioEnabled();
        events.emplace();
    }
    // The pointer goes onto the control and presses: the control acts, and what it opened is closed.
    void pressAndExpectItActs(const Control &control)
    {
        expectAction();
        pointAt(control.place);
        click(control.place);
        EXPECT_TRUE(control.acted());
        closeQuestions();
    }
    // Closes what a control opened, and lets its closing run.
    void closeQuestions()
    {
        for (int i = 0; i < 5 && alert(); ++i) {
            const auto shown = alert();
            shown->tap(shown->actions().back());
            run(1s);
        }
    }
    // The pointer rests on the call's picture until the bar has slid away.
    void waitForTheBarToHide()
    {
        pointAt(away);
        run(5000ms);
        ASSERT_TRUE(screen->areButtonsHidden());
        run(1500ms);
        ASSERT_EQ(screen->controlBarState(), State::hidden);
        ASSERT_GE(screen->buttonViewForAnimation->y(), root->height());
    }
    // Up, along the window's bottom edge (its height follows the captions).
    void expectBarUp()
    {
        EXPECT_EQ(screen->controlBarState(), State::shown);
        EXPECT_EQ(screen->buttonViewForAnimation->geometry().bottom(), root->height() - 1);
    }

    const QPoint away{20, 20};
    QWidget *root = nullptr;
    QRect shownBar;
    std::vector<Control> controls;
    bool audioBefore = false;
    std::optional<LoggedEvents> events;
    bool playTogetherWas = false;
    bool checkersWas = false;
};

} // namespace

// The pointer arrives where a control sits on the hidden bar and presses at once, after 0.2 s while the bar slides in,
// or after 0.4 s when the bar is nearly there: each time that control acts, and the bar comes up.
TEST_P(ControlBar, APressFollowingTheMoveOntoTheHiddenBarActs)
{
    for (const auto &control : controls)
        for (const auto delay : {0ms, 200ms, 400ms}) {
            SCOPED_TRACE(std::string(control.name) + " pressed after " + std::to_string(delay.count()) + " ms");
            waitForTheBarToHide();
            expectAction();
            pointAt(control.place);
            EXPECT_EQ(screen->controlBarState(), State::slidingIn);
            run(delay);
            click(control.place);
            EXPECT_TRUE(control.acted());
            run(500ms);
            expectBarUp();
            closeQuestions();
        }
}

// With the keyboard on Mute, the person turns to another window and the bar slides away; the pointer crosses the
// call while it slides: the bar comes back and stays, and every control acts at the first click.
TEST_P(ControlBar, AMoveDuringTheSlideOutBringsTheBarBackForGood)
{
    QApplication::setActiveWindow(root->window());
    const QPoint mute = controls.front().place;
    pointAt(mute);
    click(mute);
    click(mute);
    screen->toggleAudioButton->setFocus(Qt::TabFocusReason);
    pointAt(away);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCursor::setPos(root->mapToGlobal(away));
    run(5000ms);
    ASSERT_EQ(screen->controlBarState(), State::slidingOut) << "the keyboard is in the other window";
    // The screen lays out again as it goes (as each picture of the call arrives): the slide keeps its pace.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::postEvent(root, new QEvent(QEvent::LayoutRequest));
        run(100ms);
    }
    ASSERT_GT(screen->buttonViewForAnimation->y(), shownBar.y() + (root->height() - shownBar.y()) * 2 / 5)
        << "half way through its time, about half way down";
    ASSERT_LT(screen->buttonViewForAnimation->y(), root->height());

    pointAt(away + QPoint(40, 40));
    EXPECT_EQ(screen->controlBarState(), State::slidingIn);
    run(500ms);
    expectBarUp();
    run(3000ms);
    expectBarUp();
    for (const auto &control : controls) {
        SCOPED_TRACE(control.name);
        pressAndExpectItActs(control);
        expectBarUp();
    }
}

// A click on a control leaves the keyboard where it was: in the call's own window, in use, the bar slides away after
// the click as it would after a move, and comes back with the keyboard.
TEST_P(ControlBar, AClickLeavesTheBarFreeToSlideAwayAndTheKeyboardHoldsIt)
{
    QApplication::setActiveWindow(root->window());
    for (const auto &control : controls) {
        SCOPED_TRACE(control.name);
        pressAndExpectItActs(control);
        pointAt(away);
        run(6500ms);
        ASSERT_EQ(screen->controlBarState(), State::hidden);
        pointAt(away + QPoint(40, 40));
        run(500ms);
        expectBarUp();
    }
    QTest::keyClick(root->window(), Qt::Key_Tab);
    settle();
    ASSERT_TRUE(screen->buttonContainer->isAncestorOf(QApplication::focusWidget()));
    run(10s);
    expectBarUp();
}

// The keyboard on a control of the bar keeps the bar up only while its window is the one in use: in another window
// the bar slides away, and back in the call's window it comes up again, where a press at once acts.
TEST_P(ControlBar, TheKeyboardOnTheBarWhileAnotherWindowIsActiveThenBack)
{
    QApplication::setActiveWindow(root->window());
    QCursor::setPos(root->mapToGlobal(away));
    screen->toggleAudioButton->setFocus(Qt::TabFocusReason);
    run(5000ms);
    expectBarUp();

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    run(5000ms);
    EXPECT_EQ(screen->controlBarState(), State::slidingOut);
    run(1500ms);
    ASSERT_EQ(screen->controlBarState(), State::hidden);

    QApplication::setActiveWindow(root->window());
    settle();
    ASSERT_EQ(QApplication::focusWidget(), screen->toggleAudioButton);
    EXPECT_EQ(screen->controlBarState(), State::slidingIn);
    run(200ms);
    const Control &endCall = controls[1];
    expectAction();
    click(endCall.place);
    EXPECT_TRUE(endCall.acted());
    closeQuestions();
    run(10s);
    expectBarUp();
}

// The keyboard lets go of the bar: after a Tab onto it, a click on the picture or Escape takes the keyboard off the
// bar, and the bar then goes as it does after a click.
TEST_P(ControlBar, AClickOnThePictureOrEscapeTakesTheKeyboardOffTheBar)
{
    QApplication::setActiveWindow(root->window());
    for (const char *how : {"a click on the picture", "Escape"}) {
        SCOPED_TRACE(how);
        pointAt(away);
        QTest::keyClick(root->window(), Qt::Key_Tab);
        settle();
        ASSERT_TRUE(screen->buttonContainer->isAncestorOf(QApplication::focusWidget()));
        run(10s);
        expectBarUp();
        if (std::string(how) == "Escape")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            click(away);
        EXPECT_FALSE(screen->buttonContainer->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(alert(), nullptr) << "Escape asks nothing";
        run(6s);
        EXPECT_TRUE(screen->areButtonsHidden());
        run(1500ms);
        EXPECT_EQ(screen->controlBarState(), State::hidden);
        pointAt(away + QPoint(40, 40));
        run(500ms);
        expectBarUp();
    }
}

// The words under a round control act as the control does when clicked, with the bar up and with it hidden.
TEST_P(ControlBar, AClickOnAControlsWordsActsAsTheControl)
{
    for (const auto &control : controls) {
        SCOPED_TRACE(control.name);
        expectAction();
        pointAt(control.words);
        click(control.words);
        EXPECT_TRUE(control.acted()) << "with the bar up";
        closeQuestions();
        waitForTheBarToHide();
        expectAction();
        pointAt(control.words);
        click(control.words);
        EXPECT_TRUE(control.acted()) << "with the bar hidden";
        closeQuestions();
        run(500ms);
        expectBarUp();
    }
}

// The keyboard's mark on each control of the bar is as plain as End Call's ring: as many pixels of the ring's colour
// as on End Call, whatever the control shows.
TEST_P(ControlBar, EveryControlsFocusMarkIsARing)
{
    QApplication::setActiveWindow(root->window());
    const QColor ring = UIColor::brandAccessible();
    const auto ringPixels = [&](QAbstractButton *button) {
        button->setFocus(Qt::TabFocusReason);
        settle();
        const QImage shot = button->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor at = shot.pixelColor(x, y);
                count += std::abs(at.red() - ring.red()) + std::abs(at.green() - ring.green())
                             + std::abs(at.blue() - ring.blue())
                         < 60;
            }
        return count;
    };
    const int endCall = ringPixels(screen->endCallButton);
    ASSERT_GT(endCall, 100);
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *>{screen->toggleAudioButton, screen->toggleVideoButton,
                                                  screen->flipCameraButton, screen->playTogetherButton}) {
        // A control that cannot act (Flip Camera with one camera) takes no focus.
        if (!button->isEnabled())
            continue;
        EXPECT_GE(ringPixels(button), endCall * 8 / 10) << button->toolTip().toStdString();
    }
    root->setFocus();
}

INSTANTIATE_TEST_SUITE_P(FontScales, ControlBar, ::testing::Values(1.0, 2.0));

// An answered call opens in a desktop window of its own: closing it asks to end the call, Esc keeps the call,
// minimising it is no disappearance, and the screen saver is held off while the screen is up.
TEST_F(VideochatScreen, OwnWindowCloseButtonIsEndCall)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("screensaver-service"));
    FakeScreenSaver saver;
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                           QDBusConnection::ExportAllSlots));
    Platform::ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("screensaver-client")));
    Platform::ScreenSaverInhibitor::setShared(&inhibitor);

    UIWindow *own = nullptr;
    ASSERT_NO_FATAL_FAILURE(openInItsOwnWindow(own));
    QPointer<QWidget> top = own->widget();
    EXPECT_TRUE(top->isWindow());
    EXPECT_NE(top, UIScreen::main().widget());
    EXPECT_TRUE(screen->transfer && screen->transfer->isIncoming);
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::appeared);
    EXPECT_TRUE(waitUntil([&] { return saver.calls == QStringList{QStringLiteral("Inhibit")}; }));
    // The keyboard starts on the screen, not on the bar's first button, which would keep the bar up for good.
    const QWidget *startFocus = top->focusWidget();
    EXPECT_FALSE(startFocus && screen->buttonContainer->isAncestorOf(startFocus))
        << startFocus->metaObject()->className();

    // The same call once more (the app back in the foreground) brings the same window up.
    ProviderDelegate::shared().openVideochatController(call, grandma);
    settle();
    EXPECT_EQ(VideochatStoryboard::shownFlow(), flow);

    top->showMinimized();
    settle();
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::appeared);
    top->showNormal();

    top->close();
    settle();
    auto question = alert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->alertTitle(), QStringLiteral("End Call"));
    EXPECT_TRUE(top->isVisible());
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : question->view();
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(endedCalls.isEmpty()) << "Esc never hangs up";

    top->close();
    settle();
    question = alert();
    ASSERT_TRUE(question);
    tap(*question, QStringLiteral("End Call"));
    EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-1")});
    EXPECT_TRUE(waitUntil([&] { return !flow->presentingViewController(); }));
    EXPECT_TRUE(waitUntil([&] { return !top || !top->isVisible(); })) << "the call's window goes with it";
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::disappeared);
    EXPECT_TRUE(waitUntil([&] { return saver.calls.contains(QStringLiteral("UnInhibit 7")); }));
    Platform::ScreenSaverInhibitor::setShared(nullptr);
}

namespace {

// Answers every action of the call system, as the app does.
class AcceptingCallDelegate : public Platform::CallProviderDelegate {
public:
    void perform(Platform::CallAction &action) override { action.fulfill(); }
};

QString frameText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Runs the test again in a child process on a 1280x1024 X display with a window manager, once for each text size
// and each place of the main window.
void runCallWindowsOnScreen(const char *childVariable)
{
    if (!VirtualDisplay::installed())
        GTEST_SKIP() << "no Xvfb";
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "no openbox: placing, resizing and maximising windows takes a window manager";
    VirtualDisplay display(QSize(1280, 1024));
    ASSERT_FALSE(display.name().isEmpty()) << display.errors().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    QProcess manager;
    manager.setProcessEnvironment(environment);
    manager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        manager.terminate();
        manager.waitForFinished(5000);
    });
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char *scale : {"1.0", "2.0"})
        for (const char *where : {"left", "middle", "right"}) {
            SCOPED_TRACE(std::string(scale) + " " + where);
            environment.insert(QString::fromLatin1(childVariable),
                               QString::fromLatin1(scale) + QLatin1Char(' ') + QString::fromLatin1(where));
            runTestInChild(QStringLiteral("VideochatScreen.TheCallsWindowsStayWhereThePersonPutsThem"), environment);
        }
}

} // namespace

// On a screen of 1280x1024 with the main window at the left, in the middle or at the right, at text size 1.0 and
// 2.0: the call's window first shows clear of the main window, and the call window kept on top covers none of its
// controls; after the person makes the call's window larger, maximises it, and presses Mute in either window, the
// app has moved, shrunk or un-maximised no window, and the call window kept on top has placed itself again, over
// none of the controls. Pictures of the screen after the resize and the maximise.
TEST_F(VideochatScreen, TheCallsWindowsStayWhereThePersonPutsThem)
{
    const char *const childVariable = "TALVIK_CALL_WINDOWS_CHILD";
    if (!qEnvironmentVariableIsSet(childVariable)) {
        runCallWindowsOnScreen(childVariable);
        return;
    }
    const QStringList setting = qEnvironmentVariable(childVariable).split(QLatin1Char(' '));
    const double scale = setting.value(0).toDouble();
    const QString where = setting.value(1);
    const QString name = where + QLatin1Char('-') + setting.value(0);
    UIFont::setFontScale(scale);
    const auto restoreScale = qScopeGuard([] { UIFont::setFontScale(1.0); });
    // The bar stays up: its controls are where the checks look for them.
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));

    QWidget *main = UIScreen::main().widget();
    show(std::make_shared<UIViewController>());
    // The window manager may still be starting: a window shown before it took the display is shown again.
    const auto framed = [&] { return main->frameGeometry() != main->geometry(); };
    for (int tries = 0; tries < 10 && !waitUntil(framed, 2s); ++tries) {
        main->hide();
        main->show();
    }
    ASSERT_TRUE(framed()) << "the window manager frames the main window";
    const QRect area = main->screen()->availableGeometry();
    const QSize mainSize = main->frameGeometry().size();
    const int x = where == QLatin1String("left")    ? area.left()
                  : where == QLatin1String("right") ? area.right() - mainSize.width() + 1
                                                    : area.left() + (area.width() - mainSize.width()) / 2;
    main->move(x, area.top());

    Platform::FakeCallSystem shown;
    AcceptingCallDelegate accepting;
    shown.setDelegate(&accepting);
    const auto unset = qScopeGuard([&] { shown.setDelegate(nullptr); });
    Platform::CallWindow onTop(shown, {"Answer", "Decline", "Mute Audio", "Unmute Audio", "End Call"});
    const QUuid uuid = QUuid::createUuid();
    shown.reportNewIncomingCall(uuid, {"Ingrid", "Ingrid Halvorsen", true}, {});
    ASSERT_TRUE(shown.answer(uuid));

    UIWindow *own = nullptr;
    ASSERT_NO_FATAL_FAILURE(openInItsOwnWindow(own));
    // The window goes once the call has ended.
    QPointer<QWidget> callWindow = own->widget();
    ASSERT_TRUE(waitUntil([&] { return callWindow->frameGeometry() != callWindow->geometry(); }, 20s))
        << "the window manager frames the call's window";

    const auto frames = [&] {
        return std::array<QRect, 3>{main->frameGeometry(), callWindow->frameGeometry(), onTop.frameGeometry()};
    };
    // Until the window manager and the app have done with a change: nothing moves for a while.
    const auto waitForStillness = [&] {
        auto last = frames();
        waitUntil(
            [&] {
                waitUntil([] { return false; }, 250ms);
                const auto now = frames();
                return std::exchange(last, now) == now;
            },
            10s);
    };
    waitForStillness();
    const QRect mainAt = main->frameGeometry();
    ASSERT_EQ(mainAt.topLeft(), QPoint(x, area.top())) << "the main window where the person put it";

    const auto expectControlsClear = [&](const char *when) {
        const auto now = frames();
        const std::string trace = std::string(when) + ": main " + frameText(now[0]).toStdString() + ", call "
                                  + frameText(now[1]).toStdString() + ", on top " + frameText(now[2]).toStdString();
        EXPECT_EQ(now[0], mainAt) << trace << ": the main window stays where the person left it";
        EXPECT_TRUE(area.contains(now[2])) << trace;
        std::vector<QWidget *> shownControls;
        for (QWidget *control : std::initializer_list<QWidget *>{screen->toggleAudioButton, screen->toggleVideoButton,
                                                                 screen->flipCameraButton, screen->endCallButton,
                                                                 screen->playTogetherButton})
            if (control->isVisibleTo(callWindow))
                shownControls.push_back(control->parentWidget());
        if (screen->startRecordingButton->isVisibleTo(callWindow))
            shownControls.push_back(screen->startRecordingButton);
        ASSERT_GE(shownControls.size(), 4u) << trace;
        for (QWidget *control : shownControls) {
            const QRect at(control->mapToGlobal(QPoint()), control->size());
            EXPECT_FALSE(at.intersects(now[2])) << trace << ": covers the control at " << frameText(at).toStdString();
        }
    };
    const auto shoot = [&](const QString &what) {
        const QString path =
            QDir(TestScreenshots::folder()).filePath(QStringLiteral("call-windows-%1-%2.png").arg(name, what));
        EXPECT_TRUE(main->screen()->grabWindow(0).save(path)) << path.toStdString();
    };
    const auto pressMute = [&] {
        const auto before = frames();
        const bool maximised = callWindow->isMaximized();
        pressCallButton(onTop, "mute");
        screen->toggleAudioButton->click();
        waitForStillness();
        const auto after = frames();
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(frameText(after[i]), frameText(before[i])) << "a press moves no window: " << i;
        }
        EXPECT_EQ(callWindow->isMaximized(), maximised);
    };

    // First shown: clear of the main window, whole where the screen has room.
    {
        const QRect first = callWindow->frameGeometry();
        EXPECT_FALSE(first.intersects(mainAt)) << frameText(first).toStdString();
        EXPECT_TRUE(area.contains(first)) << frameText(first).toStdString();
        if (where != QLatin1String("middle")) {
            EXPECT_EQ(callWindow->size(), VideochatStoryboard::windowSize);
        }
        expectControlsClear("first shown");
        pressMute();
        expectControlsClear("first shown, after Mute");
    }

    // Made larger, as the person drags its corner.
    callWindow->setGeometry(QRect(area.topLeft() + QPoint(40, 60), QSize(1000, 760)));
    waitForStillness();
    const QSize resized = callWindow->size();
    expectControlsClear("made larger");
    shoot(QStringLiteral("resized"));
    pressMute();
    EXPECT_EQ(callWindow->size(), resized) << "never shrunk";
    expectControlsClear("made larger, after Mute");

    callWindow->showMaximized();
    ASSERT_TRUE(waitUntil([&] { return callWindow->isMaximized(); }, 10s));
    waitForStillness();
    expectControlsClear("maximised");
    shoot(QStringLiteral("maximised"));
    pressMute();
    pressMute();
    expectControlsClear("maximised, after Mute");

    shown.end(uuid);
    screen->onCallEnded();
    EXPECT_TRUE(waitUntil([&] { return !callWindow || !callWindow->isVisible(); }));
    Platform::DateFormatEnvironment::setNow(std::nullopt);
}

// A flow placed as its desktop window's root (not presented) closes with its window when the call ends, and once
// the call is over the window's close button closes it without a question.
TEST_F(VideochatScreen, FlowAsItsWindowsRootClosesWithTheWindow)
{
    connectCall(true);
    flow = std::dynamic_pointer_cast<VideochatNavigationController>(
        VideochatStoryboard::storyboard()->instantiateInitialViewController());
    flow->viewWillPresent(transferFor(true));
    screen = std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController());
    auto own = std::make_shared<UIWindow>(UIWindow::Desktop{QSize(640, 480), QStringLiteral("call")});
    own->setRootViewController(flow);
    own->makeKeyAndVisible();
    settle();
    ASSERT_EQ(screen->appearance(), UIViewController::Appearance::appeared);
    screen->onCallEnded();
    settle();
    EXPECT_TRUE(own->isHidden());
    EXPECT_EQ(screen->appearance(), UIViewController::Appearance::disappeared);

    own->makeKeyAndVisible();
    settle();
    own->widget()->close();
    settle();
    EXPECT_TRUE(own->isHidden()) << "no question once the call is over";
    EXPECT_EQ(alert(), nullptr);
}

// The screen saver is held off and given back exactly once, also when the person leaves before the service
// answered; without a bus nothing fails.
TEST(ScreenSaverInhibitor, InhibitAndReleaseOnce)
{
    Platform::ScreenSaverInhibitor offline(QDBusConnection(QStringLiteral("no-such-bus")));
    offline.setIdleTimerDisabled(true);
    EXPECT_TRUE(offline.isIdleTimerDisabled());
    offline.setIdleTimerDisabled(false);

    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("screensaver-service"));
    FakeScreenSaver saver;
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                           QDBusConnection::ExportAllSlots));
    Platform::ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("screensaver-client")));
    inhibitor.setIdleTimerDisabled(true);
    inhibitor.setIdleTimerDisabled(false);
    EXPECT_TRUE(waitUntil([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls, (QStringList{QStringLiteral("Inhibit"), QStringLiteral("UnInhibit 7")}));

    saver.calls.clear();
    inhibitor.setIdleTimerDisabled(true);
    inhibitor.setIdleTimerDisabled(true);
    waitUntil([&] { return !saver.calls.isEmpty(); });
    // A second call would have come behind the first on the same connection.
    settle();
    EXPECT_EQ(saver.calls, QStringList{QStringLiteral("Inhibit")});
    inhibitor.setIdleTimerDisabled(false);
    EXPECT_TRUE(waitUntil([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls.last(), QStringLiteral("UnInhibit 7"));
}

namespace {

// The games feature as the in-call screen sees it: the rooms it was asked to open from the call.
class OpenedGames : public GamesFeature {
public:
    QList<GameInCallData> opened;
    void openGameRoom(const QString &, const QString &, const QString &) override { }
    void openGameCenter() override { }
    void showGameInvite(const GameInviteModel &, const std::shared_ptr<UIViewController> &) override { }
    void openGameInCall(const GameInCallData &data) override { opened << data; }
    bool isShowingGames() const override { return false; }
    void routeGamePush(const Notification &, PushSubject) override { }
};

// The in-call screen with play together on and the games endpoints of the local backend, where the relative is
// signed in; the tablet plays checkers and chess.
class PlayTogether : public VideochatScreen {
public:
    void SetUp() override
    {
        VideochatScreen::SetUp();
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        Defaults::setVideoCallPlayTogetherEnabled(true);
        Defaults::setPimbrelCheckersEnabled(true);
        Defaults::setPimbrelChessEnabled(true);
        Defaults::setPimbrelYahtzyEnabled(false);
        Store::Games::setRooms({});
        savedGames = AppFeatures::shared().games;
        AppFeatures::shared().games = games;
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        TestBanners::drop();
    }
    void TearDown() override
    {
        VideochatScreen::TearDown();
        AppFeatures::shared().games = savedGames;
        Store::Games::setRooms({});
        TestBanners::drop();
    }
    // The call up, the tablet's games heard.
    void openCall(const QString &tabletGames = QStringLiteral("checkers,chess"))
    {
        open(transferFor(true));
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ENABLED_GAMES, tabletGames);
    }
    void fromTablet(const QString &type, const std::optional<QString> &data, const QString &from = "tablet")
    {
        delegate->sessionReceivedSignal(*session, type, connection(from), data);
        settle();
    }
    std::shared_ptr<PlayTogetherManager> manager() const { return delegate->playTogetherManager(); }
    // A room of the backend between the tablet user and the relative.
    QString backendRoom(const QString &game = QStringLiteral("chess"))
    {
        return backend.control(QStringLiteral("game_room"), {{"game", game}}).value("room").toString();
    }
    // This side offers the game and waits for its challenge.
    QString offer(const QString &title = QStringLiteral("Play Chess"))
    {
        screen->playTogetherButton->click();
        settle();
        const auto choice = alert();
        if (!choice)
            return {};
        tap(*choice, title);
        EXPECT_TRUE(waitUntil([&] { return manager()->anticipatedGameRoomKey.has_value(); }));
        const QString room = manager()->anticipatedGameRoomKey.value_or(QString());
        // The challenge refreshes the room cache.
        EXPECT_TRUE(waitUntil([&] { return Store::Games::getRoom(room).has_value(); }));
        return room;
    }
    // The tablet offers a room and this side accepts it.
    QString acceptOffer()
    {
        const QString room = backendRoom();
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, room);
        EXPECT_TRUE(waitUntil([&] { return alert() != nullptr; }));
        if (const auto shown = alert())
            tap(*shown, QStringLiteral("Accept"));
        settle();
        return room;
    }
    QStringList signalsSent() const
    {
        QStringList sent;
        for (const QString &line : client->log)
            if (line.startsWith(QStringLiteral("signal play_together")))
                sent << line;
        return sent;
    }
    QString label() const { return screen->playTogetherLabel->text(); }

    E2EBackend backend;
    std::shared_ptr<OpenedGames> games = std::make_shared<OpenedGames>();
    std::shared_ptr<GamesFeature> savedGames;
};

} // namespace

// The button shows only for games both sides have switched on, in the tablet's order, and only with play together on.
TEST_F(PlayTogether, TheButtonShowsForMutualGamesOnly)
{
    struct Case {
        const char *what;
        std::optional<QString> tabletGames;
        bool playTogether;
        bool yahtzy;
        QStringList mutual;
    };
    const std::vector<Case> cases{
        {"nothing heard", std::nullopt, true, false, {}},
        {"an empty list", QString(), true, false, {}},
        {"the tablet's order", "yahtzy,chess,checkers", true, true, {"yahtzy", "chess", "checkers"}},
        {"only what is on here", "chess,yahtzy", true, false, {"chess"}},
        {"exact names, repeats kept", "Chess, chess,chess,chess", true, false, {"chess", "chess"}},
        {"play together off", "chess", false, false, {"chess"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Defaults::setVideoCallPlayTogetherEnabled(c.playTogether);
        Defaults::setPimbrelYahtzyEnabled(c.yahtzy);
        open(transferFor(true));
        EXPECT_FALSE(screen->playTogetherButton->isVisible());
        if (c.tabletGames)
            fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ENABLED_GAMES, *c.tabletGames);
        EXPECT_EQ(screen->mutualGames(), c.mutual);
        // Off here, the games still arrive but nothing listens to them.
        EXPECT_EQ(screen->playTogetherButton->isVisible(), c.playTogether && !c.mutual.isEmpty());
        EXPECT_EQ(screen->playTogetherLabel->isVisible(), screen->playTogetherButton->isVisible());
        TearDown();
        SetUp();
    }
}

// Offering: the choice lists the mutual games then No thanks; a game greys the button and makes the room with the
// other side as opponent, then tells the tablet its key; a failed challenge brings the button back and says nothing.
TEST_F(PlayTogether, OfferingAGame)
{
    openCall(QStringLiteral("chess,checkers"));
    screen->playTogetherButton->click();
    settle();
    auto choice = alert();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->alertTitle(), QStringLiteral("Would you like to play a game?"));
    QStringList titles;
    for (const auto &action : choice->actions())
        titles << action->title();
    EXPECT_EQ(titles, (QStringList{"Play Chess", "Play Checkers", "No thanks"}));
    tap(*choice, QStringLiteral("No thanks"));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_FALSE(screen->playTogetherLook().has_value());

    backend.failNext(QStringLiteral("/game/chess/create_challenge"), 1, 200, 1002);
    screen->playTogetherButton->click();
    settle();
    tap(*alert(), QStringLiteral("Play Chess"), false);
    EXPECT_EQ(screen->playTogetherLook(), PlayTogetherButtonState::Paused);
    EXPECT_FALSE(screen->playTogetherButton->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return screen->playTogetherLook() == PlayTogetherButtonState::Ready; }));
    EXPECT_TRUE(screen->playTogetherButton->isEnabled());
    EXPECT_EQ(label(), QStringLiteral("Play Together"));
    EXPECT_TRUE(signalsSent().isEmpty());
    EXPECT_FALSE(manager()->anticipatedGameRoomKey);

    // Without a known other side the opponent is empty; with one, its pid.
    for (const QString &pid : {QString(), QStringLiteral("pid-ingrid")}) {
        SCOPED_TRACE(pid.toStdString());
        manager()->targetUser =
            pid.isEmpty() ? nullptr : person(QStringLiteral(R"({"id":5,"firstname":"Ingrid","pid":"%1"})").arg(pid));
        client->log.clear();
        manager()->anticipatedGameRoomKey.reset();
        const QString room = offer(QStringLiteral("Play Checkers"));
        ASSERT_FALSE(room.isEmpty());
        const QJsonObject sent = backend.fieldsSentTo(QStringLiteral("/game/checkers/create_challenge")).last();
        EXPECT_EQ(sent.value("opponent").toString(), pid);
        EXPECT_EQ(sent.value("videocall").toString(), QStringLiteral("true"));
        EXPECT_EQ(signalsSent(),
                  QStringList{QStringLiteral("signal play_together_invite [%1] to tablet room-1").arg(room)});
        EXPECT_EQ(screen->playTogetherLook(), PlayTogetherButtonState::Paused);
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED, room);
    }
}

// What each signal and push does in each phase: only answers and ends for the room this side offered or plays count,
// and an offer heard meanwhile never replaces this side's own.
TEST_F(PlayTogether, SignalsActOnlyForThisSidesRoom)
{
    enum class Phase { idle, inviting, playing };
    struct Case {
        const char *what;
        Phase phase;
        // The event, given this side's offered room and the room played.
        std::function<void(PlayTogether &, const QString &offered, const QString &played)> event;
        std::optional<PlayTogetherButtonState> look;
        bool offerKept;
        bool stillPlaying;
        QList<QStringList> opened; // extra flags of each games screen opened by the event
        QStringList banners = {};
    };
    using T = PlayTogether;
    const auto signal = [](const QString &type, std::function<QString(const QString &, const QString &)> payload,
                           const QString &from = QStringLiteral("tablet")) {
        return [=](T &t, const QString &offered, const QString &played) {
            t.fromTablet(type, payload ? std::optional(payload(offered, played)) : std::nullopt, from);
        };
    };
    const auto offeredKey = [](const QString &offered, const QString &) { return offered; };
    const auto playedKey = [](const QString &, const QString &played) { return played; };
    const auto otherKey = [](const QString &, const QString &) { return QStringLiteral("room_someone_elses"); };
    const auto push = [](std::function<std::any(const QString &)> object) {
        return [=](T &, const QString &, const QString &played) {
            // Posted by name, so that a payload the event would refuse reaches the screen too.
            Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::gameRoomEnded().name,
                                                               object(played));
            settle();
        };
    };
    const QString accepted = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_ACCEPTED;
    const QString declined = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED;
    const QString ended = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ROOM_ENDED;
    using S = PlayTogetherButtonState;
    const std::vector<Case> cases{
        {"accepted: the offered room",
         Phase::inviting,
         signal(accepted, offeredKey),
         S::Active,
         true,
         true,
         {{"accepted", "videocall"}}},
        {"accepted: another room", Phase::inviting, signal(accepted, otherKey), S::Paused, true, false, {}},
        {"accepted: no room", Phase::inviting, signal(accepted, nullptr), S::Paused, true, false, {}},
        {"accepted: echoed", Phase::inviting, signal(accepted, offeredKey, "me"), S::Paused, true, false, {}},
        {"accepted: nothing offered", Phase::idle, signal(accepted, otherKey), std::nullopt, false, false, {}},
        {"declined: the offered room",
         Phase::inviting,
         signal(declined, offeredKey),
         S::Ready,
         false,
         false,
         {},
         {"Invitation Declined"}},
        {"declined: another room", Phase::inviting, signal(declined, otherKey), S::Paused, true, false, {}},
        {"room ended: the offered room", Phase::inviting, signal(ended, offeredKey), S::Ready, false, false, {}},
        {"room ended: another room while offering",
         Phase::inviting,
         signal(ended, otherKey),
         S::Paused,
         true,
         false,
         {}},
        {"an offer heard while offering",
         Phase::inviting,
         [](T &t, const QString &, const QString &) {
             t.fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, t.backendRoom());
             EXPECT_TRUE(waitUntil([&] { return t.alert() != nullptr; }));
         },
         S::Paused,
         true,
         false,
         {}},
        {"room ended: the room played", Phase::playing, signal(ended, playedKey), S::Ready, false, false, {}},
        {"room ended: another room while playing", Phase::playing, signal(ended, otherKey), S::Active, false, true, {}},
        {"room-ended push: the room played",
         Phase::playing,
         push([](const QString &key) { return key; }),
         S::Ready,
         false,
         false,
         {}},
        {"room-ended push: another room",
         Phase::playing,
         push([](const QString &) { return QStringLiteral("room_someone_elses"); }),
         S::Active,
         false,
         true,
         {}},
        {"room-ended push: not a key",
         Phase::playing,
         push([](const QString &) { return 42; }),
         S::Active,
         false,
         true,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openCall();
        QString offered, played;
        if (c.phase == Phase::inviting)
            offered = offer();
        if (c.phase == Phase::playing) {
            played = acceptOffer();
            EXPECT_EQ(manager()->inProgressGameRoom->key, played);
        }
        games->opened.clear();
        c.event(*this, offered, played);
        settle();
        EXPECT_EQ(screen->playTogetherLook(), c.look);
        EXPECT_EQ(manager()->anticipatedGameRoomKey.has_value(), c.offerKept);
        if (c.offerKept) {
            EXPECT_EQ(*manager()->anticipatedGameRoomKey, offered);
        }
        EXPECT_EQ(manager()->inProgressGameRoom.has_value(), c.stillPlaying);
        QList<QStringList> opened;
        for (const auto &data : games->opened)
            opened << data.extra;
        EXPECT_EQ(opened, c.opened);
        if (!games->opened.isEmpty()) {
            EXPECT_EQ(games->opened.first().room.key, offered);
        }
        EXPECT_EQ(TestBanners::texts(), c.banners);
        EXPECT_EQ(screen->isPlayTogetherPulsing(), c.look == S::Active);
        TearDown();
        SetUp();
    }
}

// The tablet's offer: a room not in the cache is fetched first, then asked about; Decline answers and declines the
// room, Accept answers, turns the button to Back to Game before the room opens.
TEST_F(PlayTogether, AnsweringTheTabletsOffer)
{
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        openCall();
        const QString room = backendRoom(QStringLiteral("checkers"));
        EXPECT_FALSE(Store::Games::getRoom(room));
        const auto fetches = backend.fieldsSentTo(QStringLiteral("/game/get_room")).size();
        const auto declines = backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).size();
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, room);
        ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
        EXPECT_TRUE(Store::Games::getRoom(room)) << "the fetched room is kept";
        EXPECT_EQ(backend.fieldsSentTo(QStringLiteral("/game/get_room")).size(), fetches + 1);
        const auto shown = alert();
        EXPECT_EQ(shown->alertTitle(), QStringLiteral("Game Invitation"));
        EXPECT_EQ(shown->message(), QStringLiteral("You have been invited to play Checkers"));
        client->log.clear();
        shown->tap(shown->actions().at(accept ? 1 : 0));
        EXPECT_EQ(screen->playTogetherLook(),
                  accept ? PlayTogetherButtonState::Active : PlayTogetherButtonState::Ready);
        EXPECT_TRUE(games->opened.isEmpty()) << "the room opens on the next turn";
        settle();
        EXPECT_EQ(signalsSent(), QStringList{QStringLiteral("signal play_together_invite_%1 [%2] to tablet room-1")
                                                 .arg(accept ? "accepted" : "declined", room)});
        if (accept) {
            ASSERT_EQ(games->opened.size(), 1);
            EXPECT_EQ(games->opened.first().room.key, room);
            EXPECT_EQ(games->opened.first().extra, QStringList{QStringLiteral("videocall")});
            EXPECT_EQ(label(), QStringLiteral("Back to Game"));
            // Back to the game: the same room, with no question.
            screen->playTogetherButton->click();
            settle();
            EXPECT_EQ(alert(), nullptr);
            ASSERT_EQ(games->opened.size(), 2);
            EXPECT_EQ(games->opened.last().extra, QStringList{QStringLiteral("videocall")});
        } else {
            EXPECT_TRUE(games->opened.isEmpty());
            EXPECT_TRUE(waitUntil([&] {
                return backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).size() == declines + 1;
            }));
            EXPECT_EQ(
                backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).last().value("reason").toString(),
                QStringLiteral("decline"));
        }
        TearDown();
        SetUp();
    }
    // A room the backend does not know: nothing is asked.
    openCall();
    NetworkLog network;
    const auto fetches = backend.fieldsSentTo(QStringLiteral("/game/get_room")).size();
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, QStringLiteral("room_nobody_made"));
    EXPECT_TRUE(
        waitUntil([&] { return backend.fieldsSentTo(QStringLiteral("/game/get_room")).size() == fetches + 1; }));
    ASSERT_TRUE(network.waitForReplies(QStringLiteral("/game/get_room"), 1));
    settle();
    EXPECT_EQ(alert(), nullptr);
}

// When the games screen from the call closes, the active rooms decide: the game still listed starts a check every
// minute on the app's clock; a game not listed, also in an empty list, is over at once; a failed check changes
// nothing.
TEST_F(PlayTogether, RoomChecksAfterTheGameScreenCloses)
{
    struct Case {
        const char *what;
        std::function<void(PlayTogether &, const QString &played)> before;
        bool checking;
        std::optional<PlayTogetherButtonState> look;
    };
    const auto endRoom = [](PlayTogether &t, const QString &room) {
        t.backend.control(QStringLiteral("game_end"), {{"room", room}, {"silent", true}});
    };
    const auto endAll = [](PlayTogether &t, const QString &) {
        for (const QJsonValue &room : t.backend.stored(QStringLiteral("game_rooms")))
            t.backend.control(QStringLiteral("game_end"),
                              {{"room", room.toObject().value("key").toString()}, {"silent", true}});
    };
    using S = PlayTogetherButtonState;
    const std::vector<Case> cases{
        {"still listed", [](PlayTogether &, const QString &) {}, true, S::Active},
        {"other rooms only", endRoom, false, S::Ready},
        {"no rooms at all", endAll, false, S::Ready},
        {"the check fails",
         [](PlayTogether &t, const QString &) {
             t.backend.failNext(QStringLiteral("/game/list_active_rooms"), 1, 500);
         },
         false, S::Active},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openCall();
        const QString played = acceptOffer();
        c.before(*this, played);
        const auto checks = [&] { return backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size(); };
        const int before = checks();
        screen->handleDismiss();
        EXPECT_TRUE(waitUntil([&] { return checks() == before + 1; }));
        // The reply is in once the look or the check has changed, or a moment later when neither does.
        waitUntil([&] { return screen->isRoomCheckRunning() || screen->playTogetherLook() != S::Active; }, 1s);
        EXPECT_EQ(screen->isRoomCheckRunning(), c.checking);
        EXPECT_EQ(screen->playTogetherLook(), c.look);
        EXPECT_EQ(manager()->inProgressGameRoom.has_value(), c.look == S::Active);
        TearDown();
        SetUp();
    }

    // The check every minute: nothing before the minute, then the room's end returns the button and stops it.
    openCall();
    const QString played = acceptOffer();
    screen->handleDismiss();
    ASSERT_TRUE(waitUntil([&] { return screen->isRoomCheckRunning(); }));
    const int checks = backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size();
    Platform::DateFormatEnvironment::advance(59s);
    settle();
    EXPECT_EQ(backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size(), checks);
    NetworkLog network;
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_TRUE(waitUntil(
        [&] { return backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size() == checks + 1; }));
    ASSERT_TRUE(network.waitForReplies(QStringLiteral("/game/list_active_rooms"), 1));
    settle();
    EXPECT_TRUE(screen->isRoomCheckRunning()) << "the room is still listed";
    backend.control(QStringLiteral("game_end"), {{"room", played}, {"silent", true}});
    Platform::DateFormatEnvironment::advance(60s);
    EXPECT_TRUE(waitUntil([&] { return screen->playTogetherLook() == PlayTogetherButtonState::Ready; }));
    EXPECT_FALSE(screen->isRoomCheckRunning());
    EXPECT_FALSE(manager()->inProgressGameRoom);

    // Going back to the game stops the check; the call's end stops it and closes the questions.
    const QString again = acceptOffer();
    screen->handleDismiss();
    ASSERT_TRUE(waitUntil([&] { return screen->isRoomCheckRunning(); }));
    screen->playTogetherButton->click();
    settle();
    EXPECT_FALSE(screen->isRoomCheckRunning());
    screen->handleDismiss();
    ASSERT_TRUE(waitUntil([&] { return screen->isRoomCheckRunning(); }));
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, backendRoom());
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    delegate->sessionConnectionDestroyed(*session, tablet);
    settle();
    EXPECT_FALSE(screen->isRoomCheckRunning());
    EXPECT_TRUE(flowClosed());
    (void)again;
}

namespace {

// A picture with something in it: a coloured backdrop and a lighter disc, as a face in front of a wall.
QImage scene(const QColor &wall, const QSize &size)
{
    QImage image = picture(wall, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wall.lighter(160));
    painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), size.width() / 5, size.width() / 5);
    return image;
}

class VideochatScreenshots : public VideochatScreen, public ::testing::WithParamInterface<double> {
public:
    void SetUp() override
    {
        VideochatScreen::SetUp();
        UIFont::setFontScale(GetParam());
    }
    void TearDown() override
    {
        VideochatScreen::TearDown();
        UIFont::setFontScale(1.0);
    }
    void save(const QString &name)
    {
        saveScreenshot(QStringLiteral("videochat_%1_%2").arg(name).arg(GetParam(), 0, 'f', 1));
    }
    void withBothVideos()
    {
        subscribeTablet();
        std::static_pointer_cast<FakeVideoClient::Subscriber>(delegate->subscriber)
            ->show(scene(QColor(0x2e, 0x7d, 0x32), QSize(640, 480)));
        std::static_pointer_cast<FakeVideoClient::Publisher>(delegate->publisher())
            ->show(scene(QColor(0xc6, 0x6a, 0x1c), QSize(480, 640)));
    }
};

} // namespace

// The call as a person sees it, in a tall, a wide and the smallest window, with and without its controls, and with
// each of its notes and questions.
TEST_P(VideochatScreenshots, Screens)
{
    auto me = person(QStringLiteral(R"({"id":1,"firstname":"Anna","email":"anna@example.org"})"));
    Store::User::setCurrent(me);
    const std::pair<QSize, QString> shapes[] = {
        {TestScreenshots::screenSize(), QStringLiteral("tall")},
        {QSize(844, 390), QStringLiteral("wide")},
        {QSize(360, 640), QStringLiteral("smallest")},
    };
    for (const auto &[size, shape] : shapes) {
        UIScreen::main().resize(size);
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        open(transferFor(false));
        withBothVideos();
        save(shape + QStringLiteral("_both_videos"));
        screen->buttonViewForAnimation->setFocus();
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        Platform::DateFormatEnvironment::advance(5000ms);
        ASSERT_TRUE(screen->areButtonsHidden());
        save(shape + QStringLiteral("_controls_hidden"));
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        TearDown();
        SetUp();
        UIScreen::main().resize(size);
        Store::User::setCurrent(me);

        open(transferFor(true));
        subscribeTablet(false);
        save(shape + QStringLiteral("_no_video"));
        signal(QStringLiteral("requested"));
        save(shape + QStringLiteral("_waiting_for_consent"));
        signal(QStringLiteral("rejected"));
        save(shape + QStringLiteral("_recording_declined"));
        tap(*alert(), QStringLiteral("OK"));
        signal(QStringLiteral("started"));
        save(shape + QStringLiteral("_recording"));
        screen->onTapEndCall();
        settle();
        save(shape + QStringLiteral("_end_call_confirmation"));
        tap(*alert(), QStringLiteral("Cancel"));
        screen->onCallEnded();
        settle();
        ASSERT_TRUE(alert());
        save(shape + QStringLiteral("_recording_destination"));
        TearDown();
        SetUp();
        Store::User::setCurrent(me);
    }
}

// A call whose media server went away: the call's screens have gone and the screen beneath says why.
TEST_P(VideochatScreenshots, CallLost)
{
    open(transferFor(true));
    withBothVideos();
    screen->onCallEnded();
    settle();
    ASSERT_TRUE(flowClosed());
    TestBanners::drop();
    delegate->sessionDidFail(*session, {Platform::VideoError::connectionDropped, QStringLiteral("gone")});
    settle();
    EXPECT_EQ(endedCalls, QStringList{QStringLiteral("chat-1")});
    EXPECT_EQ(TestBanners::texts(),
              QStringList{QStringLiteral("The call ended: the connection to the video service was lost.")});
    save(QStringLiteral("call_lost"));
}

INSTANTIATE_TEST_SUITE_P(FontScales, VideochatScreenshots, ::testing::Values(1.0, 2.0));

namespace {

class PlayTogetherScreenshots : public PlayTogether, public ::testing::WithParamInterface<double> {
public:
    void SetUp() override
    {
        PlayTogether::SetUp();
        UIFont::setFontScale(GetParam());
    }
    void TearDown() override
    {
        PlayTogether::TearDown();
        UIFont::setFontScale(1.0);
    }
    void save(const QString &name)
    {
        settle();
        saveScreenshot(QStringLiteral("videochat_play_together_%1_%2").arg(name).arg(GetParam(), 0, 'f', 1));
    }
};

} // namespace

// The play-together button ready, waiting for an answer and while a game is played, the choice of a game and the
// tablet's offer.
TEST_P(PlayTogetherScreenshots, ButtonAndQuestions)
{
    Defaults::setPimbrelYahtzyEnabled(true);
    openCall(QStringLiteral("checkers,chess,yahtzy"));
    save(QStringLiteral("ready"));
    screen->playTogetherButton->click();
    settle();
    ASSERT_TRUE(alert());
    save(QStringLiteral("choice"));
    tap(*alert(), QStringLiteral("Play Chess"));
    EXPECT_TRUE(waitUntil([&] { return manager()->anticipatedGameRoomKey.has_value(); }));
    save(QStringLiteral("waiting"));
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED, *manager()->anticipatedGameRoomKey);
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, backendRoom(QStringLiteral("checkers")));
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    save(QStringLiteral("invitation"));
    tap(*alert(), QStringLiteral("Accept"));
    save(QStringLiteral("back_to_game"));
}

INSTANTIATE_TEST_SUITE_P(FontScales, PlayTogetherScreenshots, ::testing::Values(1.0, 2.0));

#include "VideochatScreenTests.moc"
