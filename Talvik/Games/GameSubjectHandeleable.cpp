/*
 * Reacts to pushes about game rooms. handleGamePush picks a handler by subject; the handler
 * decodes the data, updates the stored invitations or posts a notification, and may then lead the
 * person to the room. For that step handleGamePushInner finds the room in the store or fetches it,
 * after which an active app shows an alert with a View button and an inactive one opens the games
 * directly. A call under way holds back the cards, alerts and screens.
 */
#include "Talvik/Games/GameSubjectHandeleable.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Games.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/GamesStoryboard.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Response/Game/GameResponses.h"

#include <QJsonObject>
#include <QLocale>

namespace {

// The push's data as the payload model; none, with one warning naming only the subject, when it is missing or does
// not decode. The data may carry what the pages need to sign in, so it never reaches the log.
template <typename Model>
std::optional<Model> payload(const Notification &notification, PushSubject subject)
{
    if (notification.data) {
        // The push's data is a variant map; as JSON it can go through the same decoder as the
        // API's answers.
        auto decoded =
            JSONDecoder::apiDecoder().decode<Model>(QJsonValue(QJsonObject::fromVariantMap(*notification.data)));
        // A failed decoding falls through to the warning that missing data gets too.
        if (decoded)
            return std::move(decoded).value();
    }
    Log::warning(QStringLiteral("Game push without readable data, subject ") + rawValue(subject));
    return std::nullopt;
}

// "checkers" reads "Checkers", word by word, in the person's locale.
QString capitalised(const QString &game)
{
    const QLocale locale;
    QString out;
    bool wordStart = true;
    for (const QChar c : game) {
        // Only white space starts a new word: "tic tac toe" becomes "Tic Tac Toe", but
        // "tic-tac-toe" becomes "Tic-tac-toe". Upper case is taken as a string, because one
        // character can turn into several.
        out += wordStart ? locale.toUpper(QString(c)) : QString(c);
        wordStart = c.isSpace();
    }
    return out;
}

} // namespace

bool GameSubjectHandeleable::isCallUnderWay() const
{
    return AppFeatures::shared().videochat->isCallUnderWay();
}

void GameSubjectHandeleable::handleGamePush(const Notification &notification, PushSubject subject)
{
    switch (subject.value) {
    case PushSubject::gameRoomInvite:
        subjectGameRoomInvite(notification);
        break;
    case PushSubject::gameRoomInviteDismiss:
        subjectGameRoomInviteDismiss(notification);
        break;
    case PushSubject::gameRoomEnded:
        subjectGameRoomEnded(notification);
        break;
    case PushSubject::gameRoomInviteDeclined:
        subjectGameDeclined(notification);
        break;
    case PushSubject::gameRoomWaiting:
        subjectGameRoomWaiting(notification);
        break;
    // Other subjects are ignored, so a caller may pass one that has nothing to do with games.
    default:
        break;
    }
}

void GameSubjectHandeleable::subjectGameRoomInvite(const Notification &notification)
{
    const auto invite = payload<GameInviteModel>(notification, PushSubject(PushSubject::gameRoomInvite));
    if (!invite)
        return;
    // An invitation that has already run out is not kept, nor shown.
    if (!Store::Games::doesGameInviteExist(invite->room)
        && !invite->isExpired(Platform::DateFormatEnvironment::now())) {
        // Stored before it is posted, so that a listener already finds it in the store. A repeated
        // push for a room that is kept does not get here and brings no second card.
        Store::Games::insertGameInvite(*invite);
        // From the answer on it is during the call, its media connected or not: the invitation waits on the games
        // page, behind no card.
        if (!isCallUnderWay())
            Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::gameInvite(), *invite);
    }
    // Runs for repeated and expired invitations as well, but not after data that could not be
    // read.
    refreshGamesCache();
}

void GameSubjectHandeleable::subjectGameRoomInviteDismiss(const Notification &notification)
{
    const auto dismiss =
        payload<GameInviteDismissPushModel>(notification, PushSubject(PushSubject::gameRoomInviteDismiss));
    if (!dismiss)
        return;
    // The invitation card listens for this and closes if it shows the same room.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::gameInviteDismiss(), dismiss->room);
    Store::Games::removeGameInvite(dismiss->room);
    refreshGamesCache();
}

void GameSubjectHandeleable::subjectGameRoomWaiting(const Notification &notification)
{
    const auto waiting = payload<GameRoomWaitingPushModel>(notification, PushSubject(PushSubject::gameRoomWaiting));
    // During a call this push has no effect at all.
    if (!waiting || isCallUnderWay())
        return;
    if (isApplicationActive())
        handleGamePushActionForActiveState(waiting->room, PushSubject(PushSubject::gameRoomWaiting));
    else
        handleGamePushActionForInactiveState(waiting->room, std::nullopt);
}

void GameSubjectHandeleable::subjectGameRoomEnded(const Notification &notification)
{
    const auto ended = payload<GameRoomEndedPushModel>(notification, PushSubject(PushSubject::gameRoomEnded));
    if (!ended)
        return;
    // Posted ahead of the silent and call checks, so listeners learn of the end even when the
    // person is shown nothing.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::gameRoomEnded(), ended->room);
    // An invitation to a room that is over can no longer be taken up.
    Store::Games::removeGameInvite(ended->room);
    // A missing flag counts as not silent. A silent push, or one during a call, still refreshes
    // the cache.
    if (ended->silent.value_or(false) || isCallUnderWay()) {
        refreshGamesCache();
        return;
    }
    if (isApplicationActive())
        handleGamePushActionForActiveState(ended->room, PushSubject(PushSubject::gameRoomEnded));
    else
        handleGamePushActionForInactiveState(ended->room, std::nullopt);
}

void GameSubjectHandeleable::subjectGameDeclined(const Notification &notification)
{
    const auto declined =
        payload<GameRoomInviteDeclinedPushModel>(notification, PushSubject(PushSubject::gameRoomInviteDeclined));
    if (!declined)
        return;
    if (declined->silent.value_or(false) || isCallUnderWay()) {
        refreshGamesCache();
        return;
    }
    // Passed on in both states, unlike for an ended room, because a decline opens the games
    // without the room.
    const PushSubject subject(PushSubject::gameRoomInviteDeclined);
    if (isApplicationActive())
        handleGamePushActionForActiveState(declined->room, subject);
    else
        handleGamePushActionForInactiveState(declined->room, subject);
}

void GameSubjectHandeleable::handleGamePushInner(const QString &roomKey, std::function<void(const Room &)> action)
{
    // For a stored room the action runs before this method returns; otherwise it runs later, when
    // the answer arrives. Callers must work with both.
    if (const auto room = Store::Games::getRoom(roomKey)) {
        action(*room);
        return;
    }
    Account::requests().request<GetRoomResponse>(
        gameApiProvider(), GameAPI::get_room(roomKey), nullptr,
        Platform::guarded(lifetime, [action](Platform::Result<GetRoomResponse, Platform::RequestError> result) {
            // The action is dropped when the room cannot be fetched, so the person sees neither an
            // alert nor the games.
            if (!result) {
                Log::error(result.error().description());
                return;
            }
            // Kept before the action runs, so that a later push for the same room can be served
            // from the store.
            Store::Games::insertRoom(result.value().room);
            action(result.value().room);
        }));
}

QString GameSubjectHandeleable::alertTitle(const Room &room)
{
    // The first participant stands for the other side; with an empty list the title is made with
    // an empty name.
    const QString name = room.participants.isEmpty() ? QString() : room.participants.first().firstname;
    return LocalizedString::Games::Push::gameWithTitle(capitalised(room.game), name);
}

QString GameSubjectHandeleable::alertMessage(const Room &room, PushSubject subject)
{
    const QString name = room.participants.isEmpty() ? QString() : room.participants.first().firstname;
    switch (subject.value) {
    case PushSubject::gameRoomWaiting:
        return LocalizedString::Games::Push::waitingMsg();
    case PushSubject::gameRoomEnded:
        return LocalizedString::Games::Push::gameOverMsg();
    case PushSubject::gameRoomInviteDeclined:
        return LocalizedString::Games::Push::declinedMsg(name);
    // Subjects without a text of their own give an empty message.
    default:
        return QString();
    }
}

void GameSubjectHandeleable::handleGamePushActionForActiveState(const QString &roomKey, PushSubject subject)
{
    handleGamePushInner(roomKey, Platform::guarded(lifetime, [this, subject](const Room &room) {
                            // Worked out now and captured by value, as the tap on View comes long
                            // after this callback.
                            const bool declined = subject.value == PushSubject::gameRoomInviteDeclined;
                            // The room is copied into the action, because the reference is good
                            // only during this callback.
                            showGameAlert(alertTitle(room), alertMessage(room, subject),
                                          Platform::guarded(lifetime, [this, room, declined] {
                                              // Queued, so that the games are not presented from
                                              // within the alert's own handler. Each stage has its
                                              // own lifetime guard, as this object may go while
                                              // the alert is up or the call is waiting.
                                              MainQueue::async(Platform::guarded(lifetime, [this, room, declined] {
                                                  openGames(declined ? std::nullopt : std::optional(room));
                                              }));
                                          }));
                        }));
}

void GameSubjectHandeleable::handleGamePushActionForInactiveState(const QString &roomKey,
                                                                  std::optional<PushSubject> subject)
{
    // No subject counts as not declined, so the room itself is opened.
    const bool declined = subject && subject->value == PushSubject::gameRoomInviteDeclined;
    handleGamePushInner(roomKey, Platform::guarded(lifetime, [this, declined](const Room &room) {
                            openGames(declined ? std::nullopt : std::optional(room));
                        }));
}

void GameSubjectHandeleable::showGameAlert(const QString &title, const QString &body, std::function<void()> action)
{
    presentGameAlert(title, body, std::move(action));
}

bool GameSubjectHandeleable::isApplicationActive() const
{
    return UIApplication::shared().applicationState() == UIApplication::State::active;
}

void GameSubjectHandeleable::presentGameAlert(const QString &title, const QString &body, std::function<void()> onView)
{
    auto alert = std::make_shared<UIAlertController>(title, body, UIAlertController::Style::alert);
    auto view =
        UIAlertAction::make(LocalizedString::view(), UIAlertAction::Style::defaultStyle, [onView](UIAlertAction &) {
            // An empty action is allowed; View then does nothing beyond the alert's own closing.
            if (onView)
                onView();
        });
    alert->addAction(view);
    alert->addAction(UIAlertActionExt::close());
    // The preferred action has to be one already added to the alert.
    alert->setPreferredAction(view);
    TopLevelPresentable::present(alert, true, false, UIScreen::main().bounds(), 0, {});
}

void GameSubjectHandeleable::openGames(const std::optional<Room> &room)
{
    // Without a room, as after a decline, the games open on no particular one.
    if (room)
        GamesStoryboard::present(GamesObject(*room));
    else
        GamesStoryboard::present(GamesObject());
}
