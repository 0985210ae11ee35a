/*
 * Drives play together during a video call from two sides: the person's taps (invite, accept,
 * decline, backToGame) and the other side's signals, which arrive as notifications. The offered
 * and the running room live in the PlayTogetherManager that the session delegate hands out, while
 * the button look, the timer and the ended flag belong to the model. A signal's room key is
 * checked against the manager, resolved to a room, and the outcome leaves through the callbacks.
 * Replies run under a lifetime guard and, once the call has ended, are dropped by the ended flag.
 */
#include "Talvik/Videochat/PlayTogetherModel.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Queue/MainQueue.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Game/GameResponses.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/OpenTokNotificationNames.h"

#include <algorithm>
#include <utility>

PlayTogetherModel::PlayTogetherModel(std::shared_ptr<OpenTokDelegate> delegate, SessionSource session)
    : delegate(std::move(delegate))
    , session(std::move(session))
{
}

PlayTogetherModel::~PlayTogetherModel()
{
    // The repeating timer must not outlive the model whose room check it runs.
    stopRoomCheck();
}

std::shared_ptr<PlayTogetherManager> PlayTogetherModel::manager() const
{
    return delegate->playTogetherManager();
}

void PlayTogetherModel::registerForNotifications()
{
    // The switch is read once, here: turned on later in the call, it brings no signals until this
    // is called again.
    if (!Defaults::videoCallPlayTogetherEnabled())
        return;
    registerFor(NotificationNameExt::openTokSignalPlayTogetherInvite(),
                [this](const QString &key) { heardInvite(key); });
    registerFor(NotificationNameExt::openTokSignalPlayTogetherInviteAccepted(),
                [this](const std::optional<QString> &key) { heardAccepted(key); });
    registerFor(NotificationNameExt::openTokSignalPlayTogetherInviteDeclined(),
                [this](const std::optional<QString> &key) { heardDeclined(key); });
    registerFor(NotificationNameExt::openTokSignalPlayTogetherRoomEnded(),
                [this](const QString &key) { heardRoomEnded(key); });
    // The signal carries no games itself; the screen asks mutualGames() again, which reads the
    // manager's current list.
    registerFor(NotificationNameExt::openTokSignalPlayTogetherEnabledGames(), [this]() {
        if (gamesChanged)
            gamesChanged();
    });
    registerFor(NotificationNameExt::gameRoomEnded(), [this](const QString &key) { heardGameRoomEnded(key); });
}

void PlayTogetherModel::unregisterForNotifications()
{
    // Whatever the switch says now: it may have changed since they were registered.
    for (const auto &name :
         {NotificationNameExt::openTokSignalPlayTogetherInvite().name,
          NotificationNameExt::openTokSignalPlayTogetherInviteAccepted().name,
          NotificationNameExt::openTokSignalPlayTogetherInviteDeclined().name,
          NotificationNameExt::openTokSignalPlayTogetherRoomEnded().name,
          NotificationNameExt::openTokSignalPlayTogetherEnabledGames().name, NotificationNameExt::gameRoomEnded().name})
        unregisterFrom(name);
}

// Splits the other side's comma-separated list and keeps what is also switched on here, matching
// whole names with case. With "pool,chess,darts" from the other side and chess and pool here, the
// result is pool, chess. It is worked out afresh at each call, so a changed list or setting shows
// at once.
QStringList PlayTogetherModel::mutualGames() const
{
    const QStringList local = Defaults::locallyAvailableGamesArray();
    QStringList mutual;
    for (const QString &game : manager()->inviteeGames.value_or(QString()).split(QLatin1Char(',')))
        if (local.contains(game))
            mutual << game;
    return mutual;
}

bool PlayTogetherModel::isAvailable() const
{
    return Defaults::videoCallPlayTogetherEnabled() && !mutualGames().isEmpty();
}

void PlayTogetherModel::setState(PlayTogetherButtonState state)
{
    // Stored before the callback, so that state() already gives the new look inside it. The
    // callback also runs when the look is the same as before.
    look = state;
    if (stateChanged)
        stateChanged();
}

void PlayTogetherModel::play(const Room &room, const QStringList &extra)
{
    if (openGame)
        openGame(room, extra);
}

void PlayTogetherModel::sendSignal(const QString &type, const QString &data)
{
    // Without the call's session there is nobody to tell; the rest of the step goes on.
    if (const auto current = session ? session() : nullptr)
        current->signal(type, data, delegate->activeConnection, nullptr);
}

// Needs only the manager's running room, so it sends no signal and leaves the button as it is.
bool PlayTogetherModel::backToGame()
{
    const auto playing = manager()->inProgressGameRoom;
    if (!playing)
        return false;
    log(AnalyticsEvent::videochatPlayTogetherBackToGame());
    // The game is in sight again, so polling has no purpose; gameScreenClosed() takes it up anew.
    stopRoomCheck();
    play(*playing, {QStringLiteral("videocall")});
    return true;
}

// An offer has two steps: the backend makes the room, then its key is signalled to the other side.
// The button stays paused after a successful reply and leaves that look when an answer or the
// room's end is heard; a failed request makes it ready at once.
void PlayTogetherModel::invite(const QString &game)
{
    setState(PlayTogetherButtonState::Paused);
    const auto target = manager()->targetUser;
    const QString opponent = target ? target->pid().value_or(QString()) : QString();
    log(AnalyticsEvent::videochatPlayTogetherInviteSent(game));
    Account::requests().request<CreateChallengeResponse>(
        gameApiProvider(), GameAPI::create_challenge(opponent, true, game.toLower()), nullptr,
        Platform::guarded(lifetime, [this](Platform::Result<CreateChallengeResponse, Platform::RequestError> r) {
            // The guard covers only a model that is gone; a model still held after callEnded()
            // needs this check, or a late room would be offered in a finished call.
            if (ended)
                return;
            if (!r) {
                setState(PlayTogetherButtonState::Ready);
                Log::error(QStringLiteral("onTapPlayTogether(_:): ") + r.error().description());
                return;
            }
            refreshGamesCache();
            // Kept before the signal goes out, because heardAccepted() and heardDeclined() ignore
            // an answer whose key is not the anticipated one.
            manager()->anticipatedGameRoomKey = r.value().room;
            sendSignal(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, r.value().room);
        }));
}

void PlayTogetherModel::accept(const Room &room)
{
    log(AnalyticsEvent::videochatPlayTogetherInviteAccepted());
    sendSignal(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_ACCEPTED, room.key);
    // Set before the look changes, so that a stateChanged handler that asks for the running game
    // finds it, and heardRoomEnded() can match its key.
    manager()->inProgressGameRoom = room;
    setState(PlayTogetherButtonState::Active);
    // The button shows the game first; the room opens on the next turn.
    MainQueue::async(Platform::guarded(lifetime, [this, room] {
        // The call may end between the tap and this turn; then no game is opened.
        if (ended)
            return;
        stopRoomCheck();
        play(room, {QStringLiteral("videocall")});
    }));
}

// Tells both the other side, by signal, and the backend, by a request whose reply is not looked
// at. The button is ready again without waiting for either.
void PlayTogetherModel::decline(const Room &room)
{
    log(AnalyticsEvent::videochatPlayTogetherInviteDeclined());
    sendSignal(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED, room.key);
    Account::requests().request<EmptyResponse>(gameApiProvider(),
                                               GameAPI::room_invite_decline(room.key, RoomInviteReason::decline));
    // Cleared only for this room: a key that a different offer has put there meanwhile stays.
    if (manager()->receivedGameRoomKey == room.key)
        manager()->receivedGameRoomKey.reset();
    setState(PlayTogetherButtonState::Ready);
}

// With a cached room, `then` runs before this returns; otherwise it runs when the reply comes, and
// not at all on an error or after the call. Callers must cope with both timings. `function` is
// only the prefix of the logged error.
void PlayTogetherModel::resolveRoom(const QString &key, const QString &function, std::function<void(const Room &)> then)
{
    if (const auto cached = Store::Games::getRoom(key)) {
        then(*cached);
        return;
    }
    Account::requests().request<GetRoomResponse>(
        gameApiProvider(), GameAPI::get_room(key), nullptr,
        Platform::guarded(lifetime,
                          [this, function, then](Platform::Result<GetRoomResponse, Platform::RequestError> r) {
                              if (ended)
                                  return;
                              if (!r) {
                                  Log::error(function + QStringLiteral(": ") + r.error().description());
                                  return;
                              }
                              // Cached before `then` runs, so the next signal about the same room
                              // needs no request.
                              Store::Games::insertRoom(r.value().room);
                              then(r.value().room);
                          }));
}

void PlayTogetherModel::heardInvite(const QString &key)
{
    if (ended)
        return;
    resolveRoom(key, QStringLiteral("handlePlayTogetherInvite(_:)"), [this](const Room &room) {
        // Puts the callback on a later turn even when the room was cached, so the screen is not
        // called from within the notification. The ended flag is read again there, as the call may
        // have ended in between.
        MainQueue::async(Platform::guarded(lifetime, [this, room] {
            if (!ended && invited)
                invited(room);
        }));
    });
}

void PlayTogetherModel::heardAccepted(const std::optional<QString> &key)
{
    // Only the answer for the room this side offered counts.
    const auto offered = manager()->anticipatedGameRoomKey;
    // With room "a" offered, an acceptance of "b", one without a key, or one that comes after a
    // decline cleared the offer is ignored.
    if (!key || !offered || *key != *offered || ended)
        return;
    resolveRoom(*offered, QStringLiteral("handlePlayTogetherInviteAccepted(_:)"), [this](const Room &room) {
        // The running room is recorded before the button and the games screen are told, so both
        // see the game as started. The extra "accepted" flag is what sets this opening apart from
        // accept() and backToGame().
        manager()->inProgressGameRoom = room;
        setState(PlayTogetherButtonState::Active);
        stopRoomCheck();
        play(room, {QStringLiteral("accepted"), QStringLiteral("videocall")});
    });
}

void PlayTogetherModel::heardDeclined(const std::optional<QString> &key)
{
    const auto shared = manager();
    if (!key || !shared->anticipatedGameRoomKey || *key != *shared->anticipatedGameRoomKey || ended)
        return;
    // The declined room is over: a late acceptance of it no longer counts.
    shared->anticipatedGameRoomKey.reset();
    // The screen hears of the decline first and sees the button become ready after it.
    if (offerDeclined)
        offerDeclined();
    setState(PlayTogetherButtonState::Ready);
}

// Heard from the other side, for an offer still open or a game being played. A match with either
// clears both, so a late answer to the offer finds no anticipated key.
void PlayTogetherModel::heardRoomEnded(const QString &key)
{
    const auto shared = manager();
    const bool offered = shared->anticipatedGameRoomKey == key;
    const bool playing = shared->inProgressGameRoom && shared->inProgressGameRoom->key == key;
    if (!offered && !playing)
        return;
    shared->inProgressGameRoom.reset();
    shared->anticipatedGameRoomKey.reset();
    setState(PlayTogetherButtonState::Ready);
}

// Reached from the room-ended notification and from checkRooms(). Only the running game's key
// counts, so hearing of the same end twice does nothing the second time; an open offer is left
// alone.
void PlayTogetherModel::heardGameRoomEnded(const QString &key)
{
    const auto shared = manager();
    if (!shared->inProgressGameRoom || shared->inProgressGameRoom->key != key)
        return;
    setState(PlayTogetherButtonState::Ready);
    shared->inProgressGameRoom.reset();
}

void PlayTogetherModel::gameScreenClosed()
{
    if (!ended)
        checkRooms(false);
}

void PlayTogetherModel::callEnded()
{
    // Set before the timer stops and not taken back here, so replies on their way are dropped and
    // a model serves one call.
    ended = true;
    stopRoomCheck();
}

// `tick` tells the timer's checks from the one made when the games screen closes. The first kind
// stops the timer on an error and does not restart it; the second starts it when rooms are still
// active.
void PlayTogetherModel::checkRooms(bool tick)
{
    Account::requests().request<ListActiveRoomsResponse>(
        gameApiProvider(), GameAPI::list_active_rooms(), nullptr,
        Platform::guarded(lifetime, [this, tick](Platform::Result<ListActiveRoomsResponse, Platform::RequestError> r) {
            if (ended)
                return;
            if (!r) {
                Log::error((tick ? QStringLiteral("startTimerGameEnded(): ") : QStringLiteral("handleDismiss(): "))
                           + r.error().description());
                if (tick)
                    stopRoomCheck();
                return;
            }
            const QList<Room> &rooms = r.value().rooms;
            Store::Games::setRooms(rooms);
            const auto playing = manager()->inProgressGameRoom;
            // Empty when no game is running, which keeps the ended branch below from firing. With
            // "a" running and only "b" listed, "a" has ended; with nothing running and "b" listed,
            // checking goes on.
            const QString key = playing ? playing->key : QString();
            const bool running =
                std::any_of(rooms.begin(), rooms.end(), [&key](const Room &room) { return room.key == key; });
            // A game no longer listed has ended, also when nothing is listed at all.
            if (!key.isEmpty() && !running) {
                heardGameRoomEnded(key);
                stopRoomCheck();
                return;
            }
            if (rooms.isEmpty()) {
                stopRoomCheck();
                return;
            }
            // A tick leaves its own repeating timer alone; restarting it would only shift the
            // schedule.
            if (!tick)
                startRoomCheck();
        }));
}

void PlayTogetherModel::startRoomCheck()
{
    // Cancels an earlier timer first, so closing the games screen twice does not leave two timers
    // asking.
    stopRoomCheck();
    timer = Platform::DateFormatEnvironment::repeating(roomCheckInterval, nullptr,
                                                       Platform::guarded(lifetime, [this] { checkRooms(true); }));
}

void PlayTogetherModel::stopRoomCheck()
{
    if (timer)
        timer->cancel();
    timer.reset();
}
