#include "Talvik/Videochat/VideochatCalls.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Videochat.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Platform/Calls/CallWindow.h"
#include "Platform/UI/UIApplication.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Error/Videochat/VideochatErrors.h"
#include "Talvik/Notifications/Notification.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/Screens/VideochatOutgoingStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatStoryboard.h"
#include "Talvik/Videochat/VideochatMedia.h"
#include "Talvik/Videochat/VideochatSessionControl.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace {

std::optional<QString> textIn(const Notification &push, const char *key)
{
    if (!push.data)
        return std::nullopt;
    const QVariant value = push.data->value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

void VideochatCalls::install()
{
    Platform::CallWindow::setSharedTexts({LocalizedString::Videochat::answer(), LocalizedString::Videochat::decline(),
                                          LocalizedString::Videochat::audioMute(),
                                          LocalizedString::Videochat::audioUnmute(),
                                          LocalizedString::Videochat::callEnd()});
    // The window is made with the first call.
    QObject::connect(&Platform::CallSystem::shared(), &Platform::CallSystem::changed,
                     [] { Platform::CallWindow::shared(); });
    Platform::CallSystem::shared().onAnswered = [] { UIApplication::shared().bringToFront(); };
    ProviderDelegate::shared();
    // No time is granted after quitting: wait a little for an end request still on its way. Then the calls' objects
    // end with the app: left to the process's exit they would outlive the notification centre they observe and the
    // libraries the media client runs on.
    if (!qApp)
        return;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        QElapsedTimer waited;
        waited.start();
        while (ProviderDelegate::shared().hasPendingEndRequest() && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        VideochatStatusTimer::current().invalidateTimerIfValid();
        ProviderDelegate::setShared(nullptr);
        VideochatMedia::end();
    });
}

void VideochatCalls::routeCallPush(const Notification &push, PushSubject subject)
{
    route(push, subject, APIUserContext::hasSession());
}

void VideochatCalls::openCallScreen(const VideochatTransfer &transfer)
{
    VideochatStoryboard::present(transfer);
}

std::shared_ptr<VideochatSessionControl> VideochatCalls::sessionControl()
{
    return VideochatMedia::sessionControl();
}

bool VideochatCalls::isInCall() const
{
    const auto delegate = OpenTokDelegate::live();
    return delegate && delegate->activeConnection;
}

bool VideochatCalls::isCallUnderWay() const
{
    if (isInCall())
        return true;
    // Ringing here is no call yet; one answered here, or placed from here, is.
    const QList<ProviderDelegate::Chat> &chats = ProviderDelegate::shared().chats;
    return std::any_of(chats.begin(), chats.end(), [](const ProviderDelegate::Chat &chat) {
        return chat.answered || chat.direction == CallDirection::outbound;
    });
}

void VideochatCalls::route(const Notification &push, PushSubject subject, bool hasSession)
{
    ProviderDelegate &provider = ProviderDelegate::shared();
    // An answer or hang-up of a call this app does not hold (never rang here, or gone already) has nothing to act on:
    // it must not stop the poll or tear down the video of the call that is up.
    const auto held = [&provider](const QString &chatID) {
        return provider.incomingChatAlreadyExists(chatID)
               || VideochatSessionControl::current()->hasSessionEntry(chatID);
    };
    switch (subject.value) {
    case PushSubject::videochatNew:
        if (const auto videochat = Videochat::fromPushData(push.data)) {
            // A call that has ended here (declined, cancelled, rung out) is over for good: a repeated push of it
            // rings nothing and polls nothing, as a link to it does.
            if (provider.chatHasEnded(videochat->chatID)) {
                Log::info(QStringLiteral("A new-call push for a call that has ended is ignored"));
                break;
            }
            // Without a session the call is shown as failed and vanishes: nothing is asked of the server for it.
            subjectVideochatNew(*videochat, push.user(), !hasSession);
            if (hasSession)
                VideochatStatusTimer::current().startTimer(videochat, nullptr);
        }
        break;
    case PushSubject::videochatCancelled: {
        // Without a chat id it is the newest call that was cancelled.
        const std::optional<QString> chatID = textIn(push, "chat_id");
        subjectVideochatCancelled(chatID && !chatID->isEmpty() ? chatID : std::nullopt);
        break;
    }
    case PushSubject::videochatDeclined:
        if (const auto declined = VideochatDeclinedData::fromPushData(push.data))
            subjectVideochatDeclined(*declined);
        break;
    case PushSubject::videochatAnswered:
        if (const auto chatID = textIn(push, "chat_id"); chatID && held(*chatID))
            subjectVideochatAnswered(*chatID);
        break;
    case PushSubject::videochatHungup:
        if (const auto videochat = Videochat::fromPushData(push.data); videochat && held(videochat->chatID))
            subjectVideochatHungup(*videochat);
        break;
    default:
        break;
    }
}

void VideochatCalls::joinVideochat(const QString &token)
{
    // Sent for whoever is logged in, or for nobody: a link is followed also while logged out.
    Account::requests().request<VideochatConnectResponse>(
        videochatApiProvider(), VideochatAPI::connect(token), nullptr,
        [](Platform::Result<VideochatConnectResponse, Platform::RequestError> reply) {
            if (!reply) {
                if (const auto code = ResponseExt::errorCode(reply.error()))
                    VideochatConnectError(*code).handle();
                return;
            }
            const Videochat videochat = reply.value().videochat();
            // The server found the call still going, but it has ended here since (an answer whose reply was on its
            // way when the call was declined): it is over, as the server now says too.
            if (ProviderDelegate::shared().chatHasEnded(videochat.chatID)) {
                VideochatConnectError::videochatAlreadyEnded().handle();
                return;
            }
            if (!ProviderDelegate::shared().incomingChatAlreadyExists(videochat.chatID))
                ProviderDelegate::shared().incoming(videochat, reply.value().callingUser);
        });
}

void VideochatCalls::startVideochat(const User &user, const std::weak_ptr<UIViewController> &presenter)
{
    VideochatOutgoingStoryboard::present(VideochatOutgoingCall{std::make_shared<User>(user), presenter});
}

bool VideochatCalls::reopenAnsweredCall()
{
    const auto &latest = ProviderDelegate::shared().latestChat;
    // A game played from the call is on display: the call's window stays beside it rather than over it.
    if (latest && latest->answered && AppFeatures::shared().games && AppFeatures::shared().games->isShowingGames()
        && OpenTokDelegate::current()->playTogetherManager()->inProgressGameRoom)
        return true;
    if (!latest || latest->direction != CallDirection::inbound || !latest->answered)
        return false;
    ProviderDelegate::shared().openVideochatController(latest->videochat, latest->user);
    return true;
}
