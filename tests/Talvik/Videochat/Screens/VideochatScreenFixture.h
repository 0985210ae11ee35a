/*
 * Sets up an in-call screen whose video client, call system, call control and capture permissions
 * are all under the test's control. SetUp installs them as process-wide hooks, connectCall and
 * open (or openInItsOwnWindow) then build the call and its screens, and TearDown closes the
 * screens and removes the hooks. Tests play the other side by calling the delegate's event methods
 * themselves, then read the result from the screen, from the client's log or from the lists that
 * the call control lambdas fill. One test may run TearDown and SetUp several times on the same
 * object, so a member that neither of them resets carries over into the next round.
 */
#pragma once

// The in-call screen over the fake video client, and what its tests share.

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
    // A QImage made from a size alone has undefined pixels, so the fill is what makes the picture
    // predictable.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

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
        // Looks in the current provider at each call, so it finds chat-1 once connectCall has
        // appended its record. A test that opens the screen unconnected gets nullopt.
        control.recordFor = [](const QString &chatID) -> std::optional<OpenTokDelegate::CallRecord> {
            for (const auto &chat : ProviderDelegate::shared().chats)
                if (chat.videochat.chatID == chatID)
                    return OpenTokDelegate::CallRecord{chatID, chat.direction};
            return std::nullopt;
        };
        // Only notes the ID: the chat's record stays in the provider. One hang-up leaves
        // endedCalls as {"chat-1"}, and a repeated end would show as a second entry.
        control.endCall = [this](const QString &chatID) { endedCalls << chatID; };
        // As the app says it.
        control.connectionLost = [] {
            (new Banner(LocalizedString::Videochat::Error::connectionLost(), UIColor::bannerRed()))->present(nullptr);
        };
        // The reply is held back, not given: the test sees the waiting state first and then
        // answers by calling archiveDone. A second request replaces the callback of the first.
        control.sendArchiveStart = [this](const QString &chatID,
                                          std::function<void(const OpenTokDelegate::RequestFailure *)> done) {
            archiveRequests << chatID;
            archiveDone = std::move(done);
        };
        OpenTokDelegate::setEnvironment([client = client] { return client; }, control);
        delegate = OpenTokDelegate::current();
        // Reads camera and microphone at each query, so a test can grant or deny access in the
        // middle of a call. It holds this, so TearDown has to take it out again.
        Platform::CaptureAuthorization::setProbe(
            [this](CaptureMediaType type) { return type == CaptureMediaType::video ? camera : microphone; });
        Defaults::setCanRecordVideochat(true);
        Defaults::setAffiliate(std::nullopt);
    }
    void TearDown() override
    {
        // Skipped when no flow was opened or when it has closed already. The screens go first,
        // while the delegate and the provider they work with are still in place.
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
        // The record goes in before answer runs, so that recordFor can already find the call. Its
        // user is grandma even when the transfer names another user or none.
        ProviderDelegate::shared().chats.append(
            ProviderDelegate::Chat{call, grandma, QUuid::createUuid(), false,
                                   incoming ? CallDirection::inbound : CallDirection::outbound, false});
        delegate->answer(call);
        // The session exists only after answer. Its state is written straight into the fake, and
        // just the tablet's arrival goes through the delegate as an event.
        session = client->lastSession;
        session->status = VideoConnectionStatus::connected;
        session->own = connection(QStringLiteral("me"));
        delegate->sessionConnectionCreated(*session, tablet);
    }
    // The screens call control opens, presented over the host.
    void open(const VideochatTransfer &transfer, bool connected = true)
    {
        // Pass false when the test has called connectCall itself, as a second call would append
        // another chat-1 record, or when it needs no session.
        if (connected)
            connectCall(transfer.isIncoming);
        host = std::make_shared<RecordingViewController>(QStringLiteral("host"), &log);
        show(host);
        flow = std::dynamic_pointer_cast<VideochatNavigationController>(
            VideochatStoryboard::storyboard()->instantiateInitialViewController());
        // A failed ASSERT leaves only this helper, not the test, which would go on with a null
        // screen unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(flow);
        // The transfer is handed over before the flow is presented, so the screen knows its call
        // when it appears.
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
        // The provider builds the flow here, so it is fetched afterwards from the storyboard; host
        // is not set on this path.
        ProviderDelegate::shared().openVideochatController(call, grandma);
        settle();
        flow = VideochatStoryboard::shownFlow();
        ASSERT_TRUE(flow);
        screen = std::dynamic_pointer_cast<VideochatViewController>(flow->topViewController());
        ASSERT_TRUE(screen);
        // A borrowed pointer: the window goes away with the call, so tests that look at it after
        // the end keep a QPointer to its widget.
        own = flow->window();
        ASSERT_TRUE(own && own->isDesktopWindow());
    }
    // The other side's stream, subscribed and connected.
    void subscribeTablet(bool video = true)
    {
        // Creates the delegate's subscriber, which the next line dereferences. With video false
        // the screen shows its no-video view.
        delegate->subscribe(stream(QStringLiteral("tablet-stream"), video), call);
        delegate->subscriberDidConnect(*delegate->subscriber);
        settle();
    }
    // A picture of the tablet's camera, announced as the client does.
    void tabletShows(const QColor &colour)
    {
        // The cast is unchecked: subscribeTablet must have run first.
        std::static_pointer_cast<FakeVideoClient::Subscriber>(delegate->subscriber)
            ->show(picture(colour, QSize(640, 480)));
        settle();
    }
    void signal(const QString &status)
    {
        // The status is pasted in without JSON escaping, so it must be a plain word: started gives
        // {"status":"started"}. Needs the session from connectCall.
        delegate->sessionReceivedSignal(*session, OpenTokDelegate::SIGNAL_ARCHIVE_STATUS, tablet,
                                        QStringLiteral(R"({"status":"%1"})").arg(status));
        settle();
    }
    // Closed means that nothing presents the flow, so a flow set as a window's root reads as
    // closed from the start.
    bool flowClosed() const { return !flow->presentingViewController(); }
    std::shared_ptr<UIAlertController> alert() const
    {
        // Climbs from the screen and returns the lowest alert not being dismissed. A second alert
        // stacked on it is not reported, so tests check presentedViewController for that.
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
    // Counts whole log lines, such as "subscribe room-1", so other rooms don't count. The log
    // outlives SetUp; clear it before counting in a later round.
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
    // SetUp does not put these two back to authorized, so a test with several rounds sets them
    // again itself.
    CaptureAuthorizationStatus camera = CaptureAuthorizationStatus::authorized;
    CaptureAuthorizationStatus microphone = CaptureAuthorizationStatus::authorized;
    QStringList endedCalls;
    QStringList archiveRequests;
    // Empty until the first archive request, and calling it before then throws
    // std::bad_function_call.
    std::function<void(const OpenTokDelegate::RequestFailure *)> archiveDone;
    std::shared_ptr<RecordingViewController> host;
    std::shared_ptr<VideochatNavigationController> flow;
    std::shared_ptr<VideochatViewController> screen;
};

} // namespace
