/*
 * Connects the video-session delegate to the provider delegate's call records and to the test
 * backend, so that a test can drive the call screens without real media. SetUp installs
 * process-wide state (current user, clock, capture probe, both delegates) and TearDown puts it
 * back, so a test must not keep any of it. The table built by control() is the link: the session
 * delegate asks it for records, ends calls and sends initiate requests through it. Tests steer the
 * initiate path with two flags, which are read when a call is placed.
 */
#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Model/User.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Calls/CaptureAuthorization.h"
#include "Platform/Calls/Ringtone.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/Error/Videochat/VideochatErrors.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"
#include "tests/Talvik/Videochat/Screens/ShownController.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/FakeVideoClient.h"
#include "tests/support/TestRequests.h"
#include "tests/support/UITest.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>

// The call screens against the local backend, with the media side played by the fake video client: call control
// is wired as the app wires it (initiate through /videochat/, the call system's records, the end action), on a
// pinned clock so that the status poll moves only when a test advances it.
class CallScreenTest : public ScaledUITest {
protected:
    void SetUp() override
    {
        // The base fixture comes first. A failed assertion below leaves SetUp early and skips the
        // test body, but TearDown still runs.
        ScaledUITest::SetUp();
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        Store::User::setCurrent(
            JSONDecoder::apiDecoder()
                .decode<UserPtr>(QByteArray(R"({"id":2,"firstname":"Maren","mediaKey":"relative-own-photo"})"))
                .value());
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        Platform::CaptureAuthorization::setProbe(
            [](Platform::CaptureMediaType) { return Platform::CaptureAuthorizationStatus::authorized; });
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        // The lambda holds its own share of the fake and returns that same instance each time, so
        // what a test does to client is what the delegate sees. The control table captures this,
        // so TearDown has to replace it before the fixture is destroyed.
        OpenTokDelegate::setEnvironment([client = client] { return client; }, control());
        host = std::make_shared<UIViewController>();
        show(host);
    }
    void TearDown() override
    {
        // Alerts are closed while the delegates are still installed, because tapping an action can
        // call back into them.
        closeAlerts();
        VideochatStatusTimer::current().invalidateTimerIfValid();
        // The call's own windows too, so that no call flow of this test is found by the next one.
        for (const auto &shown : shownWindows())
            if (shown.get() != window.get())
                shown->setHidden(true);
        ScaledUITest::TearDown();
        OpenTokDelegate::setEnvironment({}, {});
        ProviderDelegate::setShared(nullptr);
        Platform::CaptureAuthorization::setProbe({});
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Store::User::setCurrent(nullptr);
        TestBanners::drop();
    }

    // How the app's call control answers the video-session delegate.
    OpenTokDelegate::CallControl control()
    {
        OpenTokDelegate::CallControl wired;
        // The list is searched when asked, not when wired, so calls added later are found. An
        // unknown chat ID gives no record.
        wired.recordFor = [](const QString &chatID) -> std::optional<OpenTokDelegate::CallRecord> {
            for (const auto &chat : ProviderDelegate::shared().chats)
                if (chat.videochat.chatID == chatID)
                    return OpenTokDelegate::CallRecord{chatID, chat.direction};
            return std::nullopt;
        };
        // The loop works on a copy of the chat and returns right after ending it, so a change to
        // the list during endCall does no harm. An unknown ID does nothing.
        wired.endCall = [](const QString &chatID) {
            for (auto chat : ProviderDelegate::shared().chats)
                if (chat.videochat.chatID == chatID)
                    return ProviderDelegate::shared().endCall(chat);
        };
        wired.initiatedCall = [](const VideochatInitiateResponse &made) {
            ProviderDelegate::shared().initatedCall(made);
        };
        // One of three paths is taken: unreachable fails without sending and wins over
        // holdInitiate, holdInitiate stores the request, and otherwise it is sent at once.
        wired.sendInitiate = [this](int target, auto completion) {
            if (unreachable) {
                // What the request layer gives when the backend cannot be reached: no result code.
                OpenTokDelegate::RequestFailure failure;
                // The failure is captured by value, since the local one is gone when the queue
                // runs this. The pointer handed on is good only during the completion.
                return MainQueue::async([completion, failure] { completion(nullptr, &failure); });
            }
            // Target and completion are copied so that a held request can still run after this
            // function has returned.
            auto send = [target, completion] {
                testRequests().request<VideochatInitiateResponse>(
                    VideochatAPIConsumer().videochatApiProvider(), VideochatAPI::initiate(target), nullptr,
                    [completion](Platform::Result<VideochatInitiateResponse, Platform::RequestError> r) {
                        if (!r) {
                            OpenTokDelegate::RequestFailure failure;
                            // Without a code in the error, the failure keeps its default, as on
                            // the unreachable path.
                            if (const auto code = ResponseExt::errorCode(r.error()))
                                failure.code = int(*code);
                            return completion(nullptr, &failure);
                        }
                        completion(&r.value(), nullptr);
                    });
            };
            // Only one request is held: a second one placed meanwhile replaces the first.
            if (holdInitiate)
                heldInitiate = send;
            else
                send();
        };
        wired.initiateFailed = [](int code) { VideochatInitiateError(code).handle(); };
        // Only an outbound call reports the failure to the person; for an inbound one nothing is
        // shown.
        wired.connectFailed = [](CallDirection direction) {
            if (direction == CallDirection::outbound)
                VideochatInitiateError::problemWithVideochatService().handle();
        };
        return wired;
    }

    template <class T>
    static T *shown()
    {
        return shownController<T>();
    }
    static UIAlertController *shownAlert() { return shown<UIAlertController>(); }
    static void closeAlerts()
    {
        // The alert is looked up afresh on each round because closing one can bring up another.
        // Five rounds at most keep an alert that returns each time from looping forever.
        for (int i = 0; i < 5 && shownAlert(); ++i) {
            UIAlertController *alert = shownAlert();
            alert->tap(alert->actions().back());
            settle();
        }
    }
    // The requests the app sent to the path, oldest first: their form fields.
    QList<QJsonObject> sent(const QString &path)
    {
        QList<QJsonObject> fields;
        // The path must match exactly. A request without fields still adds an empty object, so the
        // list's size is the number of requests.
        for (const QJsonValue &r : backend.requests())
            if (r.toObject().value("path").toString() == path)
                fields << r.toObject().value("fields").toObject();
        return fields;
    }
    QString shot(const char *name) const
    {
        // For example, "ringing" at scale 2.0 gives "calls-ringing-2.0".
        return QStringLiteral("calls-%1-%2").arg(QLatin1String(name)).arg(GetParam() == 1.0 ? "1.0" : "2.0");
    }

    E2EBackend backend;
    Platform::CallSystem system;
    std::shared_ptr<FakeVideoClient> client = std::make_shared<FakeVideoClient>();
    std::shared_ptr<UIViewController> host;
    bool holdInitiate = false;
    bool unreachable = false;
    // Filled while holdInitiate is set; the request goes out when the test calls it, even if the
    // flag has changed since.
    std::function<void()> heldInitiate;
};
