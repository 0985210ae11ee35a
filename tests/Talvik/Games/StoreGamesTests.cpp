#include "Core/Model/User.h"
#include "Core/Store/CachingKey.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Games/StoreGames.h"
#include "tests/support/APITest.h"
#include "tests/support/NoAccount.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace {

Room room(const QString &key, const QString &game = QStringLiteral("chess"))
{
    return Room{key, game, "2", std::nullopt, {}};
}

GameInviteModel storedInvite(const QString &key, std::optional<QDateTime> expires = std::nullopt)
{
    return GameInviteModel{"chess", key, "2", expires, GameParticipant{"Ingrid", "m1", std::nullopt}};
}

QStringList keys(const QList<Room> &rooms)
{
    QStringList out;
    for (const Room &r : rooms)
        out << r.key;
    return out;
}

class StoreGamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)Store::current().removeAllObjects();
        Store::Games::clearMemory();
    }
    void TearDown() override { Platform::DateFormatEnvironment::setNow(std::nullopt); }

    QStringList storedRoomKeys() const { return keys(Store::current().object<QList<Room>>(CachingKey::rooms(), {})); }
};

// Inserts keep one room per key, newest first, the others in their order; removes write only when they remove.
TEST_F(StoreGamesTest, RoomsAreKeptNewestFirstOnePerKey)
{
    EXPECT_TRUE(Store::Games::rooms().isEmpty());
    for (const char *key : {"a", "b", "c"})
        Store::Games::insertRoom(room(key));
    Store::Games::insertRoom(room("b", "checkers"));
    EXPECT_EQ(keys(Store::Games::rooms()), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(Store::Games::getRoom("b")->game, "checkers");
    EXPECT_EQ(storedRoomKeys(), (QStringList{"b", "c", "a"}));

    // Removing a key that is not there leaves the store alone: a value put there behind the cache's back stays.
    (void)Store::current().setObject(QList<Room>{room("x")}, CachingKey::rooms());
    Store::Games::removeRoom("nothing");
    EXPECT_EQ(storedRoomKeys(), QStringList{"x"});
    Store::Games::removeRoom("c");
    EXPECT_EQ(storedRoomKeys(), (QStringList{"b", "a"}));

    Store::Games::setRooms({});
    EXPECT_FALSE(Store::Games::roomExists("a"));
    EXPECT_TRUE(storedRoomKeys().isEmpty());
}

TEST_F(StoreGamesTest, InvitationsAreReplacedByRoomAndExpiredOnesAreNotKept)
{
    Platform::DateFormatEnvironment::setNow(QDateTime::fromSecsSinceEpoch(1765700000, QTimeZone::utc()));
    const QDateTime now = Platform::DateFormatEnvironment::now();
    Store::Games::insertGameInvite(storedInvite("a"));
    Store::Games::insertGameInvite(storedInvite("b", now.addSecs(60)));
    Store::Games::insertGameInvite(storedInvite("a", now.addSecs(120)));
    ASSERT_EQ(Store::Games::gameInvites().size(), 2);
    EXPECT_EQ(Store::Games::gameInvites().first().room, "a");
    EXPECT_EQ(Store::Games::getGameInvite("a")->expires, now.addSecs(120));

    // An invitation that has run out replaces nothing: the older one for its room goes too.
    Store::Games::insertGameInvite(storedInvite("b", now.addSecs(-1)));
    EXPECT_FALSE(Store::Games::doesGameInviteExist("b"));
    Store::Games::removeGameInvite("a");
    EXPECT_TRUE(Store::Games::gameInvites().isEmpty());
}

TEST_F(StoreGamesTest, NotificationIdsPerRoom)
{
    EXPECT_TRUE(Store::Games::gameInviteNotifications().isEmpty());
    Store::Games::storeNotification("a", "1");
    Store::Games::storeNotification("a", "2");
    EXPECT_EQ(Store::Games::getNotificationIdForRoom("a"), QStringLiteral("2"));
    Store::Games::clearMemory();
    EXPECT_EQ(Store::Games::getNotificationIdForRoom("a"), QStringLiteral("2"));
    Store::Games::removeNotificationIdForRoom("a");
    EXPECT_FALSE(Store::Games::getNotificationIdForRoom("a"));
}

// The first read takes what is stored; a stored list that does not decode reads as empty.
TEST_F(StoreGamesTest, TheFirstReadLoadsTheStoreAndBadValuesReadEmpty)
{
    (void)Store::current().setObject(QList<Room>{room("kept")}, CachingKey::rooms());
    (void)Store::current().setObject(
        QJsonValue(QJsonArray{QJsonObject{{"key", "r"}, {"game", "chess"}, {"player", "2"}}}),
        CachingKey::gameInvites());
    EXPECT_EQ(keys(Store::Games::rooms()), QStringList{"kept"});
    EXPECT_TRUE(Store::Games::gameInvites().isEmpty());
    // Later changes that bypass the cache are not seen; clearAll empties only the memory.
    (void)Store::current().setObject(QList<Room>{}, CachingKey::rooms());
    EXPECT_EQ(keys(Store::Games::rooms()), QStringList{"kept"});
    Store::Games::clearAll();
    EXPECT_TRUE(Store::Games::rooms().isEmpty());
}

class StoreGamesAccountTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        forgetTheAccount();
        Store::Games::clearMemory();
        server.on("/session/destroy", TestServer::Reply{});
    }
    void TearDown() override
    {
        Account::end();
        APITest::TearDown();
    }
};

// Logout empties the store; the memory copies go with the account, so the next account never sees the last one's
// rooms.
TEST_F(StoreGamesAccountTest, LogoutEmptiesTheMemoryCopies)
{
    ASSERT_TRUE(Account::current());
    Store::Games::insertRoom(room("a"));
    Store::Games::insertGameInvite(storedInvite("a"));
    Store::Games::storeNotification("a", "1");
    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-new"); });
    ASSERT_TRUE(Account::current());
    EXPECT_TRUE(Store::Games::rooms().isEmpty());
    EXPECT_TRUE(Store::Games::gameInvites().isEmpty());
    EXPECT_TRUE(Store::Games::gameInviteNotifications().isEmpty());
}

} // namespace
