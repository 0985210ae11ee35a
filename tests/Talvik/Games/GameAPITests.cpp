/*
 * Sends game requests through the consumer's own provider to a test server, and checks both what
 * goes out and how the replies are taken in. Most tests go through send, which waits for the
 * asynchronous answer and boils it down to a bool. The refresh test gets no answer back from
 * refreshGamesCache, so it watches the room store and the network log instead. Rooms live in
 * app-wide state, which the fixture empties before each test.
 */
#include "Core/API/Context/APIEnvironment.h"
#include "Talvik/Games/StoreGames.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Game/GameResponses.h"
#include "Talvik/TargetType/GameAPI.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class GameAPITest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        (void)Store::current().removeAllObjects();
        // The games keep a memory besides the stored objects, so clearing the store alone would
        // let rooms from an earlier test show through.
        Store::Games::clearMemory();
    }

    // Sends the target and waits for its answer; whether it succeeded.
    template <typename Reply>
    bool send(const GameAPI &target)
    {
        // Stays empty until the callback runs, which lets the wait tell "no answer yet" from
        // "answered with a failure".
        std::optional<bool> ok;
        testRequests().request<Reply>(GameAPIConsumer().gameApiProvider(), target, nullptr,
                                      [&](Platform::Result<Reply, Platform::RequestError> r) { ok = bool(r); });
        // A timeout is reported here and then returned as false, so a test that expects false
        // still fails when no answer came at all.
        EXPECT_TRUE(waitUntil([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }
};

// Each endpoint's path and form body: a game goes in the path only, the reason as its raw value.
TEST_F(GameAPITest, PathsAndBodies)
{
    struct Case {
        GameAPI target;
        const char *path;
        // In sorted order, since the received fields are sorted before the comparison: "reason"
        // comes before "room".
        QList<std::pair<QString, QString>> form;
    };
    // Expected values are the decoded ones. "r 1" and "r+2" are there because form encoding gives
    // spaces and pluses a special meaning, and both must arrive unchanged.
    const Case cases[] = {
        {GameAPI::room_invite_decline("r1", RoomInviteReason::decline),
         "/game/room_invite_decline",
         {{"reason", "decline"}, {"room", "r1"}}},
        {GameAPI::room_invite_accept("r1", RoomInviteReason::accept),
         "/game/room_invite_accept",
         {{"reason", "accept"}, {"room", "r1"}}},
        {GameAPI::room_invite_cancel("r 1", RoomInviteReason::busy),
         "/game/room_invite_cancel",
         {{"reason", "busy"}, {"room", "r 1"}}},
        {GameAPI::create_challenge("pid-ingrid-0001", true, "chess"),
         "/game/chess/create_challenge",
         {{"opponent", "pid-ingrid-0001"}, {"videocall", "true"}}},
        {GameAPI::get_opponents("yahtzy"), "/game/yahtzy/get_opponents", {}},
        {GameAPI::get_room("r+2"), "/game/get_room", {{"room", "r+2"}}},
        {GameAPI::list_active_rooms(), "/game/list_active_rooms", {}},
    };
    for (const Case &c : cases) {
        // Without this the count below would include the requests of earlier rows.
        server.clearRequests();
        // The result is ignored on purpose: only the request matters here, and send reports a
        // missing answer itself.
        send<EmptyResponse>(c.target);
        const auto requests = server.requests();
        // Must stop the test, as the lines below read the first request.
        ASSERT_EQ(requests.size(), 1) << c.path;
        EXPECT_EQ(requests.first().method, "POST");
        EXPECT_EQ(requests.first().path, QLatin1String(c.path));
        auto form = requests.first().form;
        std::sort(form.begin(), form.end());
        EXPECT_EQ(form, c.form) << c.path;
        // The login session, never the games session.
        EXPECT_EQ(requests.first().header("x-auth-session"), "session-abc");
    }
}

// The rows run in order and each starts from the rooms the one before left. "old" gives way to a
// and b, two replies that fail to decode keep a and b, and an empty list, which is a valid answer,
// clears them.
TEST_F(GameAPITest, RefreshReplacesTheCachedRoomsOrKeepsThemOnFailure)
{
    Store::Games::setRooms({Room{"old", "chess", "1", std::nullopt, {}}});
    struct Case {
        QByteArray reply;
        QStringList keys;
    };
    const Case cases[] = {
        {R"({"result":1000,"rooms":[{"key":"a","game":"chess","player":"2","participants":[]},
                                     {"key":"b","game":"checkers","player":"1","participants":[]}]})",
         {"a", "b"}},
        // A reply that does not decode leaves the rooms as they were.
        {R"({"result":1000})", {"a", "b"}},
        {R"({"result":1000,"rooms":[{"key":"c","game":"chess","player":"2"}]})", {"a", "b"}},
        {R"({"result":1000,"rooms":[]})", {}},
    };
    // Created before the loop so that its count runs over all rows: asked goes from 1 to 4, one
    // reply for each refresh.
    NetworkLog network;
    qsizetype asked = 0;
    for (const Case &c : cases) {
        server.on("/game/list_active_rooms", TestServer::Reply{200, c.reply});
        server.clearRequests();
        GameAPIConsumer().refreshGamesCache();
        ASSERT_TRUE(server.waitForRequests(1));
        const auto keys = [] {
            QStringList out;
            for (const Room &room : Store::Games::rooms())
                out << room.key;
            return out;
        };
        // In the second and third rows the keys match before the reply is in, so this wait ends at
        // once; the check after the logged reply is the one that decides.
        EXPECT_TRUE(waitUntil([&] { return keys() == c.keys; })) << c.reply.constData();
        // A reply that keeps the rooms has been taken in, and would have changed them by then.
        ASSERT_TRUE(network.waitForReplies(QStringLiteral("/game/list_active_rooms"), ++asked));
        EXPECT_EQ(keys(), c.keys) << c.reply.constData();
    }
    EXPECT_FALSE(Store::Games::getRoom("old"));
}

// The two replies differ only in "identifier", so that member alone turns the failure into a
// success.
TEST_F(GameAPITest, RepliesNeedEveryMember)
{
    server.on("/game/chess/create_challenge", TestServer::Reply{200, R"({"result":1000,"room":"r1","host":"h"})"});
    EXPECT_FALSE(send<CreateChallengeResponse>(GameAPI::create_challenge("", true, "chess")));
    server.on("/game/chess/create_challenge",
              TestServer::Reply{200, R"({"result":1000,"room":"r1","host":"h","identifier":"i"})"});
    EXPECT_TRUE(send<CreateChallengeResponse>(GameAPI::create_challenge("", true, "chess")));
}

TEST_F(GameAPITest, NotAuthorizedIsAnnouncedOnceWithoutAndTheHeaderIsEmptyWithoutASession)
{
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    server.on("/game/get_room", TestServer::Reply{200, R"({"result":1001})"});
    EXPECT_FALSE(send<GetRoomResponse>(GameAPI::get_room("r1")));
    // Comparing the whole list also catches a second announcement or another logged event.
    EXPECT_EQ(events.order, QStringList{"notification"});
    EXPECT_EQ(server.requests().first().header("x-auth-session"), "");
}

// Each raw value must parse and give the same text back. Matching is case-sensitive, so "Decline"
// yields no reason.
TEST(RoomInviteReason, RawValuesRoundTrip)
{
    for (const char *raw : {"accept", "timeout", "cancel", "decline", "busy"})
        EXPECT_EQ(rawValue(roomInviteReasonFromRawValue(QLatin1String(raw)).value()), QLatin1String(raw));
    EXPECT_FALSE(roomInviteReasonFromRawValue("Decline"));
}

} // namespace
