#pragma once

#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/Games/GameModels.h"
#include "Talvik/TargetType/GameAPI.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class OpenTokDelegate;
struct PlayTogetherManager;
namespace Platform {
class VideoSession;
}

// The looks of the in-call play-together button: green and ready, grey while an offer waits for its answer, pulsing
// while a game is played.
enum class PlayTogetherButtonState { Ready, Paused, Active };

// Playing a game together during a call. Either side may offer the other a game that both have switched on: the
// offer, its answer and the room's end travel as signals of the call's video session, and the room is played in the
// games screen while the call goes on. Only answers and ends for the room this side offered or plays count. While a
// game played from the call is out of sight, the active rooms are checked every minute until it ends.
//
// The call screen shows the outcome through the callbacks, which run only while the model lives, so they may use
// the screen that holds it.
class PlayTogetherModel : public virtual Notifiable, public GameAPIConsumer {
public:
    // The call's video session as it is now; none once the call has gone.
    using SessionSource = std::function<std::shared_ptr<Platform::VideoSession>()>;
    PlayTogetherModel(std::shared_ptr<OpenTokDelegate> delegate, SessionSource session);
    ~PlayTogetherModel() override;

    // The other side's games have come: the mutual games may have changed.
    std::function<void()> gamesChanged;
    // The button's look has changed to `state()`.
    std::function<void()> stateChanged;
    // The other side offers this room: the person accepts or declines it.
    std::function<void(const Room &)> invited;
    // The other side declined this side's offer.
    std::function<void()> offerDeclined;
    // The room is to be played in the games screen, with the extra flags of its link.
    std::function<void(const Room &, const QStringList &extra)> openGame;

    // The signals of the other side and the room-ended push, heard only with play together switched on.
    void registerForNotifications();
    void unregisterForNotifications();

    // The games both sides have switched on, in the other side's order.
    QStringList mutualGames() const;
    // Play together is switched on and the two sides have a game in common.
    bool isAvailable() const;
    // The last look given to the button; none before the first.
    std::optional<PlayTogetherButtonState> state() const { return look; }

    // Back to the game being played; false when none is.
    bool backToGame();
    // Offers the game: the button greys while the room is made, then its key goes to the other side.
    void invite(const QString &game);
    // The person's answer to the other side's offer of the room.
    void accept(const Room &room);
    void decline(const Room &room);
    // The games screen opened from the call has closed: whether its room still runs decides the room check.
    void gameScreenClosed();
    // Nothing of playing together outlives the call: the room check stops and late replies are dropped.
    void callEnded();

    // The check of the active rooms every minute, while a game played from the call is out of sight.
    bool isRoomCheckRunning() const { return timer && timer->isActive(); }
    static constexpr std::chrono::seconds roomCheckInterval{60};

private:
    std::shared_ptr<PlayTogetherManager> manager() const;
    void setState(PlayTogetherButtonState state);
    void play(const Room &room, const QStringList &extra);
    void sendSignal(const QString &type, const QString &data);
    // The room from the cache, else from the backend; nothing happens when neither has it.
    void resolveRoom(const QString &key, const QString &function, std::function<void(const Room &)> then);
    // Asks for the active rooms: once when the games screen closed, or at each tick of the room check.
    void checkRooms(bool tick);
    void startRoomCheck();
    void stopRoomCheck();

    void heardInvite(const QString &key);
    void heardAccepted(const std::optional<QString> &key);
    void heardDeclined(const std::optional<QString> &key);
    void heardRoomEnded(const QString &key);
    void heardGameRoomEnded(const QString &key);

    std::shared_ptr<OpenTokDelegate> delegate;
    SessionSource session;
    bool ended = false;
    std::optional<PlayTogetherButtonState> look;
    std::optional<Platform::DateFormatEnvironment::Timer> timer;
    Platform::Lifetime lifetime;
};
