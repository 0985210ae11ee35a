/*
 * Drives a PlayTogetherModel through offers, answers, endings and room checks and compares what it
 * does with expected results. The fixture puts a real delegate between the model and a fake video
 * client, so incoming signals enter through the delegate and outgoing ones appear as text lines in
 * the client's log. Game requests are counted at the local backend, while the model's callbacks
 * append to lists that the tests read. Effects of a signal are checked at once, but effects that
 * need a backend reply or a later event loop turn are waited for. Two tests rebuild the fixture by
 * hand for each table row.
 */
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/PlayTogetherModel.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/FakeVideoClient.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using S = PlayTogetherButtonState;

namespace {

// The play-together model of a connected call with the tablet, without any screen: the other side's signals come
// through the call's delegate, the requests go to the local backend where the relative is signed in, and what the
// model tells its screen is recorded.
class PlayTogetherModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        // The tablet lists three games further down; with Yahtzy off on this side, the mutual list
        // shrinks to chess and checkers.
        Defaults::setVideoCallPlayTogetherEnabled(true);
        Defaults::setPimbrelCheckersEnabled(true);
        Defaults::setPimbrelChessEnabled(true);
        Defaults::setPimbrelYahtzyEnabled(false);
        Store::Games::setRooms({});
        // With the clock pinned, the time between room checks passes only when a test advances it,
        // so no test has to sit through a real minute.
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));

        // Only this call's chat has a record; another chat ID gets nullopt, as for an unknown
        // call.
        control.recordFor = [this](const QString &chatID) -> std::optional<OpenTokDelegate::CallRecord> {
            if (chatID == call.chatID)
                return OpenTokDelegate::CallRecord{chatID, CallDirection::inbound};
            return std::nullopt;
        };
        delegate = std::make_shared<OpenTokDelegate>(client, control);
        delegate->answer(call);
        // Answering the call is what makes the client create a session, so lastSession can be read
        // only after it.
        session = client->lastSession;
        session->status = Platform::VideoConnectionStatus::connected;
        // Own connection and tablet get different names because the echo case sends a signal from
        // "me" and expects it to be ignored.
        session->own = connection(QStringLiteral("me"));
        delegate->sessionConnectionCreated(*session, tablet);
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ENABLED_GAMES, QStringLiteral("yahtzy,chess,checkers"));

        // The session is passed as a lookup by chat ID, evaluated when the model asks for it, and
        // not as a fixed pointer.
        model = std::make_unique<PlayTogetherModel>(delegate, [this] { return delegate->sessions.value(call.chatID); });
        model->stateChanged = [this] { looks << model->state(); };
        model->invited = [this](const Room &room) { invitations << room.key; };
        model->offerDeclined = [this] { ++declinedTold; };
        model->openGame = [this](const Room &room, const QStringList &extra) { opened << qMakePair(room.key, extra); };
        model->registerForNotifications();
        // Whatever the setup itself sent or reported is dropped here, so a test's expectations
        // start from empty records.
        client->log.clear();
        looks.clear();
        invitations.clear();
        declinedTold = 0;
        opened.clear();
    }
    void TearDown() override
    {
        // The model goes first because its session lookup reads through the delegate; in the other
        // order that lookup could run on a null pointer.
        model.reset();
        delegate.reset();
        // The room cache and the clock are global and outlive the fixture, so they are put back
        // for whichever test runs next.
        Store::Games::setRooms({});
        Platform::DateFormatEnvironment::setNow(std::nullopt);
    }

    // Delivers a signal the way the video session would. Passing "me" as the sender turns it into
    // an echo of this side's own signal, and nullopt stands for a signal without data.
    void fromTablet(const QString &type, const std::optional<QString> &data, const QString &from = "tablet")
    {
        delegate->sessionReceivedSignal(*session, type, connection(from), data);
    }
    // Fetched from the delegate on each use, because a rebuilt fixture has a new delegate.
    std::shared_ptr<PlayTogetherManager> manager() const { return delegate->playTogetherManager(); }
    // A room of the backend between the tablet user and the relative.
    QString backendRoom(const QString &game = QStringLiteral("chess"))
    {
        return backend.control(QStringLiteral("game_room"), {{"game", game}}).value("room").toString();
    }
    // Filters the client's log by prefix, so other logged activity doesn't disturb the
    // comparisons. The prefix covers invites as well as accepted and declined answers.
    QStringList signalsSent() const
    {
        QStringList sent;
        for (const QString &line : client->log)
            if (line.startsWith(QStringLiteral("signal play_together")))
                sent << line;
        return sent;
    }
    // This side offers chess and waits for the room's key.
    QString offer()
    {
        model->invite(QStringLiteral("Chess"));
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. After a timeout, value_or yields an empty key in place of reading an empty
        // optional.
        EXPECT_TRUE(waitUntil([&] { return manager()->anticipatedGameRoomKey.has_value(); }));
        const QString room = manager()->anticipatedGameRoomKey.value_or(QString());
        // The challenge refreshes the room cache, where the answer finds the room.
        EXPECT_TRUE(waitUntil([&] { return Store::Games::getRoom(room).has_value(); }));
        return room;
    }
    // The tablet offers a room and this side accepts it; the games screen opens on the next turn.
    QString acceptOffer()
    {
        const QString room = backendRoom();
        // This helper can run more than once on one fixture, so older openings are cleared;
        // otherwise the last wait would end at once on a previous room.
        opened.clear();
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, room);
        EXPECT_TRUE(waitUntil([&] { return invitations.contains(room); }));
        // Reading the cache without a check relies on the wait above: by the time the model
        // reports the invitation, the fetched room has been stored.
        model->accept(*Store::Games::getRoom(room));
        EXPECT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
        return room;
    }
    // The count is a running total that a rebuilt fixture doesn't reset, so callers take a
    // baseline first and compare with baseline plus one.
    int roomChecks() { return int(backend.fieldsSentTo(QStringLiteral("/game/list_active_rooms")).size()); }

    NetworkLog log;
    E2EBackend backend;
    // One client serves the fixture's whole life, also across a manual TearDown and SetUp, which
    // is why SetUp takes the new session from it and empties its log.
    std::shared_ptr<FakeVideoClient> client = std::make_shared<FakeVideoClient>();
    OpenTokDelegate::CallControl control;
    std::shared_ptr<OpenTokDelegate> delegate;
    std::shared_ptr<FakeVideoClient::Session> session;
    const Videochat call{QStringLiteral("chat-1"), QStringLiteral("key"), QStringLiteral("token-1"),
                         QStringLiteral("room-1")};
    const Platform::VideoConnectionRef tablet = connection(QStringLiteral("tablet"));
    std::unique_ptr<PlayTogetherModel> model;
    // One entry for each reported change. An empty optional means the model has no button state,
    // which is different from Ready.
    QList<std::optional<S>> looks;
    QStringList invitations;
    int declinedTold = 0;
    // Room key and the extra arguments handed to the games screen, in the order of opening.
    QList<QPair<QString, QStringList>> opened;
};

} // namespace

// The mutual games follow the tablet's order; the offer makes the room with the other side as opponent, greys the
// button, and only once the room exists tells the tablet its key; a refused challenge brings the button back and
// tells nobody.
TEST_F(PlayTogetherModelTest, OfferingMakesTheRoomThenTellsTheOtherSide)
{
    EXPECT_EQ(model->mutualGames(), (QStringList{"chess", "checkers"}));
    EXPECT_TRUE(model->isAvailable());
    // Before any offer the state is empty; Ready appears only after an offer or game has come to
    // an end.
    EXPECT_FALSE(model->state());

    struct Case {
        const char *what;
        QString pid;
        bool refused;
    };
    // The cases share one model, so the second starts while the button is still Paused from the
    // first and nevertheless expects a fresh Paused report.
    for (const Case &c :
         {Case{"no known other side", QString(), false},
          Case{"the other side's pid", QStringLiteral("pid-ingrid"), false}, Case{"refused", QString(), true}}) {
        SCOPED_TRACE(c.what);
        manager()->targetUser = c.pid.isEmpty()
                                    ? nullptr
                                    : JSONDecoder::apiDecoder()
                                          .decode<UserPtr>(QStringLiteral(R"({"id":5,"pid":"%1"})").arg(c.pid).toUtf8())
                                          .value();
        // The first case leaves its room key behind. Without this reset, the wait for a key in the
        // second case would succeed immediately with the old room.
        manager()->anticipatedGameRoomKey.reset();
        client->log.clear();
        looks.clear();
        // Armed before the invite, so that this case's challenge is the request that gets refused.
        if (c.refused)
            backend.failNext(QStringLiteral("/game/checkers/create_challenge"), 1, 200, 1002);
        const auto challenges = backend.fieldsSentTo(QStringLiteral("/game/checkers/create_challenge")).size();
        model->invite(QStringLiteral("Checkers"));
        // Checked without waiting, so the model has to grey the button inside invite itself.
        EXPECT_EQ(looks, (QList<std::optional<S>>{S::Paused})) << "grey before any reply";
        ASSERT_TRUE(waitUntil([&] {
            return backend.fieldsSentTo(QStringLiteral("/game/checkers/create_challenge")).size() == challenges + 1;
        }));
        const QJsonObject sent = backend.fieldsSentTo(QStringLiteral("/game/checkers/create_challenge")).last();
        // With no target user the expected pid is empty, which a missing field also satisfies
        // because it reads as an empty string.
        EXPECT_EQ(sent.value("opponent").toString(), c.pid);
        EXPECT_EQ(sent.value("videocall").toString(), QStringLiteral("true"));
        if (c.refused) {
            EXPECT_TRUE(waitUntil([&] { return model->state() == S::Ready; }));
            EXPECT_FALSE(manager()->anticipatedGameRoomKey);
            EXPECT_TRUE(signalsSent().isEmpty());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return manager()->anticipatedGameRoomKey.has_value(); }));
        const QString room = *manager()->anticipatedGameRoomKey;
        EXPECT_TRUE(waitUntil([&] { return Store::Games::getRoom(room).has_value(); })) << "the cache is refreshed";
        EXPECT_EQ(signalsSent(),
                  QStringList{QStringLiteral("signal play_together_invite [%1] to tablet room-1").arg(room)});
        // Having sent the invite doesn't release the button; it stays grey until the tablet
        // answers or the room ends.
        EXPECT_EQ(model->state(), S::Paused);
    }
}

// What each answer, end and push does in each phase: only those for the room this side offered or plays count, and
// an echo of this side's own signal counts for nothing.
TEST_F(PlayTogetherModelTest, AnswersAndEndsCountOnlyForThisSidesRoom)
{
    // How far the model is taken before the event: idle does nothing, inviting runs offer(),
    // playing runs acceptOffer().
    enum class Phase { idle, inviting, playing };
    const QString accepted = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_ACCEPTED;
    const QString declined = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE_DECLINED;
    const QString ended = OpenTokDelegate::SIGNAL_PLAY_TOGETHER_ROOM_ENDED;
    const QString push = QStringLiteral("push");
    // Stand for keys that exist only once the backend has made the room; the loop swaps in the
    // real key just before sending the event.
    const QString offeredRoom = QStringLiteral("offered"), playedRoom = QStringLiteral("played");
    struct Case {
        const char *what;
        Phase phase;
        QString event;
        std::optional<QString> key; // "offered", "played", another room's key, or none
        QString from;
        // The state expected after the event, where nullopt means still no state at all.
        std::optional<S> look;
        // Whether the key of this side's own offer is still remembered. It is false in the playing
        // rows, because there the tablet made the offer.
        bool offerKept;
        bool stillPlaying;
        QList<QStringList> opened;
        int declinedTold;
    };
    const QString other = QStringLiteral("room_someone_elses");
    const QString tabletId = QStringLiteral("tablet");
    // An accepted offer keeps its key while the room becomes the one in progress, so the first row
    // has both flags true. Declined and ended both return the button to Ready and forget the
    // offer, but only declined tells the screen, hence 1 against 0 in the last column.
    const std::vector<Case> cases{
        {"accepted: the offered room",
         Phase::inviting,
         accepted,
         offeredRoom,
         tabletId,
         S::Active,
         true,
         true,
         {{"accepted", "videocall"}},
         0},
        {"accepted: another room", Phase::inviting, accepted, other, tabletId, S::Paused, true, false, {}, 0},
        {"accepted: no room", Phase::inviting, accepted, std::nullopt, tabletId, S::Paused, true, false, {}, 0},
        {"accepted: echoed",
         Phase::inviting,
         accepted,
         offeredRoom,
         QStringLiteral("me"),
         S::Paused,
         true,
         false,
         {},
         0},
        {"accepted: nothing offered", Phase::idle, accepted, other, tabletId, std::nullopt, false, false, {}, 0},
        {"declined: the offered room", Phase::inviting, declined, offeredRoom, tabletId, S::Ready, false, false, {}, 1},
        {"declined: another room", Phase::inviting, declined, other, tabletId, S::Paused, true, false, {}, 0},
        {"ended: the offered room", Phase::inviting, ended, offeredRoom, tabletId, S::Ready, false, false, {}, 0},
        {"ended: another room while offering", Phase::inviting, ended, other, tabletId, S::Paused, true, false, {}, 0},
        {"ended: the room played", Phase::playing, ended, playedRoom, tabletId, S::Ready, false, false, {}, 0},
        {"ended: another room while playing", Phase::playing, ended, other, tabletId, S::Active, false, true, {}, 0},
        {"push: the room played", Phase::playing, push, playedRoom, tabletId, S::Ready, false, false, {}, 0},
        {"push: another room", Phase::playing, push, other, tabletId, S::Active, false, true, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an untouched model. The first pass tears down what the framework set up,
        // and the last row's fixture is left for the framework to tear down.
        TearDown();
        SetUp();
        QString offered, played;
        if (c.phase == Phase::inviting)
            offered = offer();
        if (c.phase == Phase::playing)
            played = acceptOffer();
        // Accepting the tablet's offer in the playing phase already opened a room; clearing it
        // leaves only openings caused by the event.
        opened.clear();
        std::optional<QString> key = c.key;
        // A missing key equals neither placeholder and so stays missing, and another room's key
        // passes through unchanged.
        if (key == offeredRoom)
            key = offered;
        else if (key == playedRoom)
            key = played;
        // A push has no sender, so the row's from is unused, and its key must be present because
        // it is dereferenced.
        if (c.event == push)
            NotificationCenterExt::post(NotificationNameExt::gameRoomEnded(), *key);
        else
            fromTablet(c.event, key, c.from);
        // Nothing is waited for from here on: an answer to this side's offer takes effect,
        // including opening the game, while the signal is being delivered.
        EXPECT_EQ(model->state(), c.look);
        EXPECT_EQ(manager()->anticipatedGameRoomKey.has_value(), c.offerKept);
        if (c.offerKept) {
            EXPECT_EQ(*manager()->anticipatedGameRoomKey, offered);
        }
        EXPECT_EQ(manager()->inProgressGameRoom.has_value(), c.stillPlaying);
        QList<QStringList> extras;
        for (const auto &[room, extra] : opened) {
            EXPECT_EQ(room, offered);
            extras << extra;
        }
        EXPECT_EQ(extras, c.opened);
        EXPECT_EQ(declinedTold, c.declinedTold);
    }
}

// The tablet's offer: a room not in the cache is fetched first, then asked about; a room the backend does not know
// is never asked about. Accept answers, plays the room and opens it on the next turn; Decline answers and declines
// the room with the backend.
TEST_F(PlayTogetherModelTest, AnsweringTheOtherSidesOffer)
{
    const auto fetches = backend.fieldsSentTo(QStringLiteral("/game/get_room")).size();
    const auto fetchReplies = log.replies(QStringLiteral("/game/get_room"));
    fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, QStringLiteral("room_nobody_made"));
    EXPECT_TRUE(
        waitUntil([&] { return backend.fieldsSentTo(QStringLiteral("/game/get_room")).size() == fetches + 1; }));
    EXPECT_TRUE(log.waitForReplies(QStringLiteral("/game/get_room"), fetchReplies + 1));
    // An invitation that must not come can't be waited for. The test waits for the request, then
    // the reply, then lets pending work finish before checking that nobody was asked.
    settle();
    EXPECT_TRUE(invitations.isEmpty());

    // Both answers run on the same model, accept first; the accept branch clears the room in
    // progress itself before decline gets its turn.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        const QString room = backendRoom(QStringLiteral("checkers"));
        fromTablet(OpenTokDelegate::SIGNAL_PLAY_TOGETHER_INVITE, room);
        // The key is noted as soon as the signal arrives, before the room has been fetched.
        EXPECT_EQ(manager()->receivedGameRoomKey, room);
        ASSERT_TRUE(waitUntil([&] { return invitations.contains(room); }));
        EXPECT_TRUE(Store::Games::getRoom(room)) << "the fetched room is kept";
        client->log.clear();
        opened.clear();
        const auto declines = backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).size();
        if (accept)
            model->accept(*Store::Games::getRoom(room));
        else
            model->decline(*Store::Games::getRoom(room));
        EXPECT_EQ(signalsSent(), QStringList{QStringLiteral("signal play_together_invite_%1 [%2] to tablet room-1")
                                                 .arg(accept ? "accepted" : "declined", room)});
        EXPECT_EQ(model->state(), accept ? S::Active : S::Ready);
        EXPECT_TRUE(opened.isEmpty()) << "the room opens on the next turn";
        if (accept) {
            ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
            EXPECT_EQ(opened, (QList<QPair<QString, QStringList>>{{room, {"videocall"}}}));
            // Returning to the game opens the room a second time and does so immediately, so the
            // count is 2 without a wait.
            EXPECT_TRUE(model->backToGame());
            EXPECT_EQ(opened.size(), 2);
            manager()->inProgressGameRoom.reset();
            EXPECT_FALSE(model->backToGame()) << "nothing played";
        } else {
            EXPECT_FALSE(manager()->receivedGameRoomKey);
            ASSERT_TRUE(waitUntil([&] {
                return backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).size() == declines + 1;
            }));
            const QJsonObject sent = backend.fieldsSentTo(QStringLiteral("/game/room_invite_decline")).last();
            EXPECT_EQ(sent.value("room").toString(), room);
            EXPECT_EQ(sent.value("reason").toString(), QStringLiteral("decline"));
        }
    }
}

// Once the games screen closes, the active rooms decide: the room still listed starts a check every minute on the
// app's clock, a room no longer listed is over at once, a failed check changes nothing; the call's end stops the
// check and drops a reply still on its way.
TEST_F(PlayTogetherModelTest, RoomChecksAfterTheGamesScreenCloses)
{
    struct Case {
        const char *what;
        bool roomEnds;
        bool checkFails;
        bool checking;
        S look;
    };
    // The failing check comes last on purpose of order: it leaves its room in progress, and the
    // minute-by-minute part after the loop continues with that room.
    for (const Case &c :
         {Case{"still listed", false, false, true, S::Active}, Case{"no longer listed", true, false, false, S::Ready},
          Case{"the check fails", false, true, false, S::Active}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const QString played = acceptOffer();
        if (c.roomEnds)
            backend.control(QStringLiteral("game_end"), {{"room", played}, {"silent", true}});
        if (c.checkFails)
            backend.failNext(QStringLiteral("/game/list_active_rooms"), 1, 500);
        const int before = roomChecks();
        model->gameScreenClosed();
        EXPECT_TRUE(waitUntil([&] { return roomChecks() == before + 1; }));
        // The result is ignored because a failed check changes neither condition, so that row
        // simply uses up the second. The other two rows leave as soon as the check starts or the
        // state changes.
        waitUntil([&] { return model->isRoomCheckRunning() || model->state() != S::Active; }, 1s);
        EXPECT_EQ(model->isRoomCheckRunning(), c.checking);
        EXPECT_EQ(model->state(), c.look);
        EXPECT_EQ(manager()->inProgressGameRoom.has_value(), c.look == S::Active);
    }

    // Each minute one check; the room's end returns the button and stops the check.
    ASSERT_TRUE(manager()->inProgressGameRoom);
    const QString played = manager()->inProgressGameRoom->key;
    // The single armed failure is used up by now, so closing the screen again gets a proper reply
    // and starts the repeating check.
    model->gameScreenClosed();
    ASSERT_TRUE(waitUntil([&] { return model->isRoomCheckRunning(); }));
    const int checks = roomChecks();
    // One second short of the interval must send nothing; the next second completes it and brings
    // the count to checks + 1.
    Platform::DateFormatEnvironment::advance(PlayTogetherModel::roomCheckInterval - 1s);
    EXPECT_EQ(roomChecks(), checks);
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_TRUE(waitUntil([&] { return roomChecks() == checks + 1; }));
    // The model isn't told of this ending directly. It learns of it from the next check, after
    // another full interval, when the room is missing from the list.
    backend.control(QStringLiteral("game_end"), {{"room", played}, {"silent", true}});
    Platform::DateFormatEnvironment::advance(PlayTogetherModel::roomCheckInterval);
    EXPECT_TRUE(waitUntil([&] { return model->state() == S::Ready; }));
    EXPECT_FALSE(model->isRoomCheckRunning());

    // The call's end: no more checks, and the reply of the one on its way changes nothing.
    const QString again = acceptOffer();
    // The room is ended before the check so that the pending reply would turn the button to Ready
    // if it were handled; staying Active below shows that it was dropped.
    backend.control(QStringLiteral("game_end"), {{"room", again}, {"silent", true}});
    const int sent = roomChecks();
    const auto checkReplies = log.replies(QStringLiteral("/game/list_active_rooms"));
    model->gameScreenClosed();
    // Called straight after the screen closes, with no event loop turn between, so the check's
    // reply is still outstanding when the call ends.
    model->callEnded();
    EXPECT_TRUE(waitUntil([&] { return roomChecks() == sent + 1; }));
    EXPECT_TRUE(log.waitForReplies(QStringLiteral("/game/list_active_rooms"), checkReplies + 1));
    settle();
    EXPECT_EQ(model->state(), S::Active);
    EXPECT_FALSE(model->isRoomCheckRunning());
    // Closing the screen after the call's end must not send a request, so the total stays at the
    // one check made before.
    model->gameScreenClosed();
    settle();
    EXPECT_EQ(roomChecks(), sent + 1) << "nothing is checked after the call";
}
