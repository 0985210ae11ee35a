#pragma once

#include "Core/Model/Enum/PushSubject.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/Games/GameModels.h"
#include "Talvik/Notifications/Notification.h"
#include "Talvik/TargetType/GameAPI.h"

#include <functional>
#include <optional>

// The five game pushes: keeps the game cache, posts the game notifications and, for room events outside a call, asks
// with an alert while the window is active or opens the games screen otherwise. Everything runs on the main thread.
class GameSubjectHandeleable : public virtual GameAPIConsumer {
public:
    virtual ~GameSubjectHandeleable() = default;

    // Routes a game subject to its handler below; other subjects are ignored.
    void handleGamePush(const Notification &notification, PushSubject subject);

    void subjectGameRoomInvite(const Notification &notification);
    void subjectGameRoomInviteDismiss(const Notification &notification);
    void subjectGameRoomWaiting(const Notification &notification);
    void subjectGameRoomEnded(const Notification &notification);
    void subjectGameDeclined(const Notification &notification);

    void handleGamePushActionForActiveState(const QString &roomKey, PushSubject subject);
    void handleGamePushActionForInactiveState(const QString &roomKey, std::optional<PushSubject> subject);
    void showGameAlert(const QString &title, const QString &body, std::function<void()> action);

    // The room-event alert's title and message for a room and subject.
    static QString alertTitle(const Room &room);
    static QString alertMessage(const Room &room, PushSubject subject);

protected:
    // The call feature's answer: a call answered or placed here is under way, its media connected or not. The games
    // say nothing during it; what came is there after the call.
    virtual bool isCallUnderWay() const;
    virtual bool isApplicationActive() const;
    // The "View"/"Close" alert over the whole app.
    virtual void presentGameAlert(const QString &title, const QString &body, std::function<void()> onView);
    // The games screen on the room, or on the dashboard without one.
    virtual void openGames(const std::optional<Room> &room);

private:
    void handleGamePushInner(const QString &roomKey, std::function<void(const Room &)> action);

    Platform::Lifetime lifetime;
};
