#pragma once

#include "Talvik/Notifications/PushRouting.h"

#include <functional>

// The one entry of every push: builds the notification, refuses what cannot be attributed, acknowledges it, fetches
// missing contents, stores it and routes it. A push is handled once, whichever entry delivers it first: the stream
// while the app is in use, the stream while it is not (stored, shown, routed when opened), or the notice's "View".
class PushNotificationsReceivable : public virtual PushAPIConsumer,
                                    public virtual QuabbitAPIConsumer,
                                    public virtual PushSubjectHandleable,
                                    public virtual PushSubjectNotifyHandleable {
public:
    enum class FetchResult { newData, noData };
    enum class Entry {
        // Received and routed at once (the app is in use).
        received,
        // Received and stored; routing waits until the person opens the notice.
        deliveredInBackground,
        // The person opened the notice.
        opened,
    };

    void handle(const QVariantMap &payload, Entry entry = Entry::received,
                std::function<void(FetchResult)> onCompletion = {});
    // Stores a notification that has its contents and, unless told otherwise, routes it.
    void handle(const Notification &notification, bool route = true);
    void route(const Notification &notification);

    // Forgets which tags the account logged in now has handled; each account starts with none.
    static void forgetHandledTags();
    // A game's push while a call is under way, its media connected or still connecting: the person is in the call's
    // window, the app's own, not away, and the games say nothing during a call, on screen or on the desktop. It is
    // taken in at once, as while the app is in use; what it brings is there after the call.
    static bool isGamePushDuringCall(const QVariantMap &payload);

protected:
    virtual bool hasSession() const;
};
