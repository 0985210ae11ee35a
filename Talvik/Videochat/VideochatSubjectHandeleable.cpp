/*
 * Carries out what a change in a call means on this device, whether a push or the status poll
 * brought it. Each reaction goes to the call provider or the session control, and most also post a
 * notification for the rest of the app. Cancelled, declined and hung up end by stopping the
 * poller, which also forgets its call.
 */
#include "Talvik/Videochat/VideochatSubjectHandeleable.h"

#include "Core/Model/User.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideochatSessionControl.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"

void VideochatSubjectHandeleable::subjectVideochatNew(const Videochat &videochat, const std::shared_ptr<User> &user,
                                                      bool reportFailure)
{
    NotificationCenterExt::post(NotificationNameExt::videochatNew());
    ProviderDelegate::shared().incoming(videochat, user, true, reportFailure);
}

void VideochatSubjectHandeleable::subjectVideochatCancelled(const std::optional<QString> &chatID)
{
    ProviderDelegate::shared().endRemoteCall(chatID);
    NotificationCenterExt::post(NotificationNameExt::videochatCancelled());
    VideochatStatusTimer::current().invalidateTimerIfValid();
}

void VideochatSubjectHandeleable::subjectVideochatDeclined(const VideochatDeclinedData &data)
{
    // Posted whoever declined, while the dismissal below depends on who it was.
    NotificationCenterExt::post(NotificationNameExt::videochatDeclined(), data);
    // The signed-in user declined (here or on another device) only when both ids are there and equal.
    const UserPtr me = Store::User::current();
    if (data.declinedByUser && me && data.declinedByUser->id() == me->id())
        ProviderDelegate::shared().dismissCall(data.chatID);
    VideochatStatusTimer::current().invalidateTimerIfValid();
}

void VideochatSubjectHandeleable::subjectVideochatAnswered(const QString &chatID)
{
    // A session entry means the call was answered on this device and must go on; without one it
    // was answered elsewhere and stops ringing here. Polling is not stopped here.
    if (!VideochatSessionControl::current()->hasSessionEntry(chatID))
        ProviderDelegate::shared().dismissCall(chatID);
}

void VideochatSubjectHandeleable::subjectVideochatHungup(const Videochat &videochat)
{
    // The session control ends the call along with its session, so the provider is not called
    // here.
    VideochatSessionControl::current()->disconnect(videochat);
    NotificationCenterExt::post(NotificationNameExt::videochatHungup());
    VideochatStatusTimer::current().invalidateTimerIfValid();
}
