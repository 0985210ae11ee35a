#include "Talvik/App/AppFeatures.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Games/GameSubjectHandeleable.h"
#include "Talvik/Games/Games.h"
#include "Talvik/Games/StoreGames.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/QuietFeatures.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTest>

namespace {

// The push handling with the call, the window and the screens recorded instead of real.
class RecordingHandler : public GameSubjectHandeleable {
public:
    bool call = false;
    // A call answered here, its media not connected yet.
    bool underWay = false;
    bool active = true;
    QStringList shown;
    std::function<void()> view;

protected:
    bool isCallUnderWay() const override { return call || underWay; }
    bool isApplicationActive() const override { return active; }
    void presentGameAlert(const QString &title, const QString &body, std::function<void()> onView) override
    {
        shown << QStringLiteral("alert %1 | %2").arg(title, body);
        view = std::move(onView);
    }
    void openGames(const std::optional<Room> &room) override
    {
        shown << (room ? QStringLiteral("open room ") + room->key : QStringLiteral("open dashboard"));
    }
};

Notification push(const QString &subject, const char *data)
{
    Notification n;
    n.subject = subject;
    if (data)
        n.data = QJsonDocument::fromJson(QByteArray(data)).object().toVariantMap();
    return n;
}

const char *const roomReply =
    R"({"result":1000,"room":{"key":"r1","game":"checkers","player":"2",
        "participants":[{"firstname":"Ingrid","media_key":"m1"}]}})";

class GamePushTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        (void)Store::current().removeAllObjects();
        Store::Games::clearMemory();
        server.on("/game/get_room", TestServer::Reply{200, roomReply});
        server.on("/game/list_active_rooms", TestServer::Reply{200, R"({"result":1000,"rooms":[]})"});
        for (const Platform::NotificationName &name :
             {NotificationNameExt::gameInvite().name, NotificationNameExt::gameInviteDismiss().name,
              NotificationNameExt::gameRoomEnded().name})
            tokens << Platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const Platform::Notification &n) {
                    QString what = n.name.rawValue;
                    if (const auto *key = std::any_cast<QString>(&n.object))
                        what += " " + *key;
                    if (const auto *invite = std::any_cast<GameInviteModel>(&n.object))
                        what += " " + invite->room;
                    posted << what;
                });
    }
    void TearDown() override
    {
        for (const auto &token : tokens)
            Platform::NotificationCenter::defaultCenter().removeObserver(token);
        APITest::TearDown();
    }

    // Handles the push and lets its requests come back.
    void handle(const Notification &notification, PushSubject subject)
    {
        handler.handleGamePush(notification, subject);
        settleRequests();
    }
    void settleRequests()
    {
        // Every request the handler sent has been answered and its completion has run: a request is logged as it is
        // sent and its reply just before its completion runs, which may send the next.
        ASSERT_TRUE(waitUntil([&] {
            settle();
            return network.replies(QStringLiteral("/game/get_room"))
                       == network.requests(QStringLiteral("/game/get_room"))
                   && network.replies(QStringLiteral("/game/list_active_rooms"))
                          == network.requests(QStringLiteral("/game/list_active_rooms"));
        }));
    }
    int calls(const char *path) const { return int(server.requests(QLatin1String(path)).size()); }

    NetworkLog network;
    RecordingHandler handler;
    QStringList posted;
    QList<Platform::NotificationCenter::ObserverToken> tokens;
};

// Each room event against a call, an active window, an inactive one, and silence.
TEST_F(GamePushTest, RoomEventsBySubjectAndState)
{
    const QString title = "Checkers with Ingrid";
    struct Case {
        PushSubject::Value subject;
        const char *data;
        bool call;
        bool active;
        QStringList posted;
        QStringList shown;
        int refreshes;
        // A call answered here, its media not connected yet.
        bool underWay = false;
    };
    const Case cases[] = {
        {PushSubject::gameRoomWaiting, R"({"room":"r1"})", true, true, {}, {}, 0},
        {PushSubject::gameRoomWaiting,
         R"({"room":"r1"})",
         false,
         true,
         {},
         {"alert " + title + " | It's your turn! Tap this notification to play."},
         0},
        {PushSubject::gameRoomWaiting, R"({"room":"r1"})", false, false, {}, {"open room r1"}, 0},
        {PushSubject::gameRoomEnded, R"({"room":"r1"})", true, true, {"gameRoomEnded r1"}, {}, 1},
        {PushSubject::gameRoomEnded, R"({"room":"r1","silent":true})", false, true, {"gameRoomEnded r1"}, {}, 1},
        {PushSubject::gameRoomEnded,
         R"({"room":"r1","silent":false})",
         false,
         true,
         {"gameRoomEnded r1"},
         {"alert " + title + " | Game over! Tap this notification to view the results."},
         0},
        {PushSubject::gameRoomEnded, R"({"room":"r1"})", false, false, {"gameRoomEnded r1"}, {"open room r1"}, 0},
        {PushSubject::gameRoomInviteDeclined, R"({"room":"r1"})", true, false, {}, {}, 1},
        {PushSubject::gameRoomInviteDeclined, R"({"room":"r1","silent":true})", false, true, {}, {}, 1},
        {PushSubject::gameRoomInviteDeclined,
         R"({"room":"r1"})",
         false,
         true,
         {},
         {"alert " + title + " | Game over! Ingrid declined to play. Tap to view."},
         0},
        {PushSubject::gameRoomInviteDeclined, R"({"room":"r1"})", false, false, {}, {"open dashboard"}, 0},
        // From the answer on it is during the call, its media connected or not.
        {PushSubject::gameRoomWaiting, R"({"room":"r1"})", false, true, {}, {}, 0, true},
        {PushSubject::gameRoomEnded, R"({"room":"r1"})", false, true, {"gameRoomEnded r1"}, {}, 1, true},
        {PushSubject::gameRoomEnded, R"({"room":"r1"})", false, false, {"gameRoomEnded r1"}, {}, 1, true},
        {PushSubject::gameRoomInviteDeclined, R"({"room":"r1"})", false, true, {}, {}, 1, true},
        {PushSubject::gameRoomInviteDismiss, R"({"room":"r1"})", true, true, {"gameInviteDismiss r1"}, {}, 1},
        {PushSubject::gameRoomInviteDismiss, R"({"room":"r1"})", false, false, {"gameInviteDismiss r1"}, {}, 1},
        // Data that does not decode does nothing at all.
        {PushSubject::gameRoomEnded, R"({"room":"r1","silent":"true"})", false, true, {}, {}, 0},
        {PushSubject::gameRoomWaiting, R"({"key":"r1"})", false, true, {}, {}, 0},
        {PushSubject::gameRoomInvite, nullptr, false, true, {}, {}, 0},
    };
    for (const Case &c : cases) {
        const PushSubject subject(c.subject);
        SCOPED_TRACE(qPrintable(rawValue(subject) + " " + (c.data ? c.data : "no data") + (c.call ? " call" : "")
                                + (c.underWay ? " answered" : "") + (c.active ? " active" : " inactive")));
        posted.clear();
        handler.shown.clear();
        server.clearRequests();
        handler.call = c.call;
        handler.underWay = c.underWay;
        handler.active = c.active;
        handle(push(rawValue(subject), c.data), subject);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(handler.shown, c.shown);
        EXPECT_EQ(calls("/game/list_active_rooms"), c.refreshes);
    }
}

// An undecodable push leaves one warning naming only its subject, never its data.
TEST_F(GamePushTest, AnUndecodablePushLogsOneLineWithoutItsData)
{
    testing::internal::CaptureStdout();
    handle(push("game_room_ended", R"({"room":"secret-room-key","silent":"yes"})"),
           PushSubject(PushSubject::gameRoomEnded));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out.count('\n'), 1) << out.toStdString();
    EXPECT_TRUE(out.contains("game_room_ended")) << out.toStdString();
    EXPECT_FALSE(out.contains("secret-room-key")) << out.toStdString();
}

TEST_F(GamePushTest, InvitationsAreStoredOnceAndAnnouncedOutsideACallOnly)
{
    const char *data = R"({"game":"chess","room":"r7","player":"2","inviter":{"firstname":"Ingrid","media_key":"m"}})";
    handler.call = true;
    handle(push("game_room_invite", data), PushSubject(PushSubject::gameRoomInvite));
    EXPECT_TRUE(Store::Games::doesGameInviteExist("r7"));
    EXPECT_TRUE(posted.isEmpty());
    // As a call starts (answered, its media not connected yet) it is during the call too.
    handler.call = false;
    handler.underWay = true;
    handle(push("game_room_invite", R"({"game":"chess","room":"r6","player":"2",
                                        "inviter":{"firstname":"Ingrid","media_key":"m"}})"),
           PushSubject(PushSubject::gameRoomInvite));
    EXPECT_TRUE(Store::Games::doesGameInviteExist("r6"));
    EXPECT_TRUE(posted.isEmpty());
    handler.underWay = false;
    // After the call the same invitation is already known: nothing is announced, the rooms are refreshed.
    handle(push("game_room_invite", data), PushSubject(PushSubject::gameRoomInvite));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(calls("/game/list_active_rooms"), 3);

    handle(push("game_room_invite", R"({"game":"chess","room":"r8","player":"2",
                                        "inviter":{"firstname":"Ingrid","media_key":"m"}})"),
           PushSubject(PushSubject::gameRoomInvite));
    EXPECT_EQ(posted, QStringList{"gameInvite r8"});
    // An invitation that has already run out is neither kept nor shown.
    handle(push("game_room_invite", R"({"game":"chess","room":"r9","player":"2","expires":"2001-01-01",
                                        "inviter":{"firstname":"Ingrid","media_key":"m"}})"),
           PushSubject(PushSubject::gameRoomInvite));
    EXPECT_EQ(posted, QStringList{"gameInvite r8"});
    EXPECT_FALSE(Store::Games::doesGameInviteExist("r9"));
    // A room that ends takes its invitation with it; a withdrawal does too.
    handle(push("game_room_ended", R"({"room":"r8","silent":true})"), PushSubject(PushSubject::gameRoomEnded));
    EXPECT_FALSE(Store::Games::doesGameInviteExist("r8"));
    handle(push("game_room_invite_dismiss", R"({"room":"r7"})"), PushSubject(PushSubject::gameRoomInviteDismiss));
    EXPECT_FALSE(Store::Games::doesGameInviteExist("r7"));
}

// Whether a call is under way is the call feature's answer: an invitation that comes during a call, its media
// connected or still connecting, is kept, not announced.
TEST_F(GamePushTest, TheCallFeatureSaysWhetherACallIsUp)
{
    struct CallUp : QuietFeatures {
        bool connected = true;
        bool isInCall() const override { return connected; }
        bool isCallUnderWay() const override { return true; }
    };
    const auto saved = AppFeatures::shared().videochat;
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "connecting");
        posted.clear();
        const auto call = std::make_shared<CallUp>();
        call->connected = connected;
        AppFeatures::shared().videochat = call;
        const QString room = connected ? QStringLiteral("r7") : QStringLiteral("r6");
        Games games;
        games.routeGamePush(push("game_room_invite", QStringLiteral(R"({"game":"chess","room":"%1","player":"2",
                                                     "inviter":{"firstname":"Ingrid","media_key":"m"}})")
                                                         .arg(room)
                                                         .toUtf8()
                                                         .constData()),
                            PushSubject(PushSubject::gameRoomInvite));
        settleRequests();
        EXPECT_TRUE(Store::Games::doesGameInviteExist(room));
        EXPECT_TRUE(posted.isEmpty());
    }
    AppFeatures::shared().videochat = saved;
}

// A cached room is used as it is; an unknown one is fetched and cached first; a failed fetch shows nothing.
TEST_F(GamePushTest, RoomsAreResolvedFromTheCacheOrFetched)
{
    Store::Games::insertRoom(Room{"cached", "chess", "1", std::nullopt, {}});
    handle(push("game_room_waiting", R"({"room":"cached"})"), PushSubject(PushSubject::gameRoomWaiting));
    EXPECT_EQ(calls("/game/get_room"), 0);
    // A room without participants names nobody.
    EXPECT_EQ(handler.shown, QStringList{"alert Chess with  | It's your turn! Tap this notification to play."});

    handle(push("game_room_waiting", R"({"room":"r1"})"), PushSubject(PushSubject::gameRoomWaiting));
    EXPECT_EQ(server.requests("/game/get_room").value(0).field("room"), "r1");
    EXPECT_TRUE(waitUntil([] { return Store::Games::roomExists("r1"); }));

    ASSERT_TRUE(waitUntil([&] { return handler.shown.size() == 2; }));
    handler.shown.clear();
    server.on("/game/get_room", TestServer::Reply{200, R"({"result":60201})"});
    handle(push("game_room_waiting", R"({"room":"gone"})"), PushSubject(PushSubject::gameRoomWaiting));
    EXPECT_TRUE(handler.shown.isEmpty());
}

// "View" opens the room after the alert (on a later turn); for a decline it opens the dashboard.
TEST_F(GamePushTest, ViewOpensTheRoomOrTheDashboard)
{
    handle(push("game_room_waiting", R"({"room":"r1"})"), PushSubject(PushSubject::gameRoomWaiting));
    ASSERT_TRUE(handler.view);
    handler.shown.clear();
    handler.view();
    EXPECT_TRUE(handler.shown.isEmpty());
    settle();
    EXPECT_EQ(handler.shown, QStringList{"open room r1"});

    handler.shown.clear();
    handle(push("game_room_invite_declined", R"({"room":"r1"})"), PushSubject(PushSubject::gameRoomInviteDeclined));
    handler.view();
    settle();
    EXPECT_EQ(handler.shown.last(), "open dashboard");
}

} // namespace
