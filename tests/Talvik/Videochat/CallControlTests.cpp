#include "Core/Model/User.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Calls/CallSystem.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/Notification.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/Videochat/CallNotificationNames.h"
#include "Talvik/Videochat/OpenTokDelegate.h"
#include "Talvik/Videochat/ProviderDelegate.h"
#include "Talvik/Videochat/VideochatCalls.h"
#include "Talvik/Videochat/VideochatSessionControl.h"
#include "Talvik/Videochat/VideochatStatusTimer.h"
#include "Talvik/Videochat/VideochatSubjectHandeleable.h"
#include "tests/Talvik/Videochat/TestCalls.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

UserPtr person(qint64 id, const char *name)
{
    return JSONDecoder::apiDecoder()
        .decode<UserPtr>(QByteArray(QStringLiteral(R"({"id":%1,"firstname":"%2"})").arg(id).arg(name).toUtf8()))
        .value();
}

Videochat call(const QString &chatID)
{
    return Videochat{chatID, "key", "secret-token-" + chatID, "room-" + chatID, false, false};
}

// A call push as the push road hands it on: its subject and its data, as sent.
Notification push(const char *subject, std::optional<QVariantMap> data)
{
    Notification n;
    n.subject = QString::fromLatin1(subject);
    n.data = std::move(data);
    return n;
}

QVariantMap identity(const QString &chatID)
{
    return {{"chat_id", chatID},
            {"opentok_key", "key"},
            {"opentok_token", "secret-token-" + chatID},
            {"opentok_session", "room-" + chatID},
            {"chat_archiving", false},
            {"chat_exportable", false},
            {"chat_from", QVariantMap{{"id", 1}, {"firstname", "ingrid"}}}};
}

// Call control over the fake call system, against the loopback server, on a pinned clock. Status checks answer
// "ringing" unless a test says otherwise.
class CallControl : public APITest {
public:
    void SetUp() override
    {
        APITest::SetUp();
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        // A fresh call control each time; the one going lets go of the call system first.
        ProviderDelegate::setShared(nullptr);
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        // Call control alone: no media, and an answered call opens no screen.
        savedCalls = AppFeatures::shared().videochat;
        AppFeatures::shared().videochat = std::make_shared<TestCalls>();
        statusReply("ringing");
        ended = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::videochatEnd(), [this](const Platform::Notification &n) {
                if (const auto *chat = std::any_cast<ProviderDelegate::Chat>(&n.object))
                    endedChats << chat->videochat.chatID;
            });
    }
    void TearDown() override
    {
        Platform::NotificationCenter::defaultCenter().removeObserver(ended);
        VideochatStatusTimer::current().invalidateTimerIfValid();
        ProviderDelegate::setShared(nullptr);
        AppFeatures::shared().videochat = savedCalls;
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Store::User::setCurrent(nullptr);
        Account::end();
        APITest::TearDown();
    }

    // Held, the replies wait until the test releases them.
    void statusReply(const QString &status, bool held = false)
    {
        TestServer::Reply reply{200, QStringLiteral(R"({"result":1000,"status":"%1"})").arg(status).toUtf8()};
        reply.held = held;
        server.on("/videochat/status", reply);
    }
    ProviderDelegate &provider() { return ProviderDelegate::shared(); }

    // An incoming call, shown by the call system; its identity there.
    QUuid ring(const QString &chatID, const UserPtr &from = person(1, "ingrid"))
    {
        provider().incoming(call(chatID), from);
        const QUuid uuid = provider().chats.last().callUUID;
        EXPECT_TRUE(waitUntil([&] {
            const QList<Call> &listed = provider().callManager().calls;
            return std::any_of(listed.begin(), listed.end(), [&](const Call &c) { return c.uuid == uuid; });
        }));
        return uuid;
    }
    // The /videochat/end requests so far, once `expected` have arrived: the chat id and the reason ("-" for none).
    QStringList ends(qsizetype expected)
    {
        waitUntil([&] { return server.requests("/videochat/end").size() >= expected; }, std::chrono::seconds(5));
        settle();
        QStringList out;
        for (const TestServer::Request &r : server.requests("/videochat/end"))
            out << r.field("chat_id") + " " + (r.hasField("reason") ? r.field("reason") : QStringLiteral("-"));
        return out;
    }

    // Waits until every call request sent so far has had its reply, so that the server's list, cleared next, holds only
    // what follows.
    void awaitReplies()
    {
        for (const QString path : {"/videochat/status", "/videochat/answer", "/videochat/end"})
            ASSERT_TRUE(waitUntil([&] { return log.replies(path) >= log.requests(path); })) << qPrintable(path);
    }

    Platform::FakeCallSystem system;
    NetworkLog log;
    QStringList endedChats;
    Platform::NotificationCenter::ObserverToken ended;
    std::shared_ptr<VideochatFeature> savedCalls;
};

} // namespace

// How a call ends decides the reason its one /videochat/end carries, or that none goes out.
TEST_F(CallControl, EndReasonRule)
{
    struct Case {
        const char *how;
        std::function<void(CallControl &, const QUuid &)> end;
        QStringList sent;
    };
    const QList<Case> cases = {
        {"declined in the call window", [](CallControl &t, const QUuid &u) { t.system.end(u); }, {"C decline"}},
        {"answered, then ended in the window",
         [](CallControl &t, const QUuid &u) {
             t.system.answer(u);
             t.system.end(u);
         },
         {"C hangup"}},
        {"answered, the screen's end",
         [](CallControl &t, const QUuid &u) {
             t.system.answer(u);
             t.provider().endCallReason = VideochatEndReason::hangup;
             auto chat = t.provider().chat(call("C"));
             t.provider().endCall(*chat);
         },
         {"C hangup"}},
        {"cancelled by the tablet",
         [](CallControl &t, const QUuid &) { t.provider().endRemoteCall(QStringLiteral("C")); },
         {"C -"}},
        {"rang out",
         [](CallControl &, const QUuid &) { Platform::DateFormatEnvironment::advance(90s); },
         {"C timeout"}},
        {"declined elsewhere",
         [](CallControl &t, const QUuid &) { t.provider().dismissCall(QStringLiteral("C")); },
         {}},
    };
    for (const Case &c : cases) {
        server.clearRequests();
        endedChats.clear();
        const QUuid uuid = ring("C");
        c.end(*this, uuid);
        EXPECT_EQ(ends(c.sent.size()), c.sent) << c.how;
        EXPECT_TRUE(provider().chats.isEmpty()) << c.how;
        EXPECT_FALSE(system.call(uuid)) << c.how;
        EXPECT_EQ(endedChats, QStringList{"C"}) << c.how;
        EXPECT_FALSE(provider().endCallReason) << c.how;
    }

    // Outgoing: no reason from the window, the outgoing screen's "cancel" as it set it.
    for (const auto &[reason, sent] : {std::pair{std::optional<VideochatEndReason>(), QString("O -")},
                                       std::pair{std::optional(VideochatEndReason::cancel), QString("O cancel")}}) {
        server.clearRequests();
        VideochatInitiateResponse placed;
        placed.chatID = "O";
        provider().initatedCall(placed);
        ASSERT_EQ(provider().chats.size(), 1);
        EXPECT_EQ(provider().chats.first().direction, CallDirection::outbound);
        provider().endCallReason = reason;
        system.end(provider().chats.first().callUUID);
        EXPECT_EQ(ends(1), QStringList{sent});
    }
    // An initiate reply without a chat id starts nothing.
    provider().initatedCall(VideochatInitiateResponse{});
    EXPECT_TRUE(provider().chats.isEmpty());
    EXPECT_TRUE(system.calls().isEmpty());
}

// Each incoming call has its own ring timer: it ends only its own call, with "timeout", and only its answer or end
// stops it.
TEST_F(CallControl, OneRingTimerPerCall)
{
    const QUuid first = ring("A");
    Platform::DateFormatEnvironment::advance(60s);
    const QUuid second = ring("B");
    EXPECT_TRUE(provider().isRinging(first));
    Platform::DateFormatEnvironment::advance(30s);
    EXPECT_EQ(ends(1), QStringList{"A timeout"});
    EXPECT_TRUE(system.call(second));
    system.answer(second);
    EXPECT_FALSE(provider().isRinging(second));
    Platform::DateFormatEnvironment::advance(120s);
    EXPECT_EQ(ends(1), QStringList{"A timeout"});
    EXPECT_TRUE(system.call(second));
    system.end(second);
    EXPECT_EQ(ends(2), (QStringList{"A timeout", "B hangup"}));
}

// The immediate status check ends a call no longer ringing, but its reply is dropped once the call is answered.
TEST_F(CallControl, StatusCheckOfAnIncomingCall)
{
    statusReply("connected");
    // The check may end the call before anyone looks: what counts is that it was shown and then ended.
    provider().incoming(call("E"), person(1, "ingrid"));
    const QUuid answeredElsewhere = provider().chats.last().callUUID;
    ASSERT_TRUE(waitUntil([&] { return endedChats.contains("E"); }));
    EXPECT_FALSE(system.call(answeredElsewhere));
    EXPECT_EQ(ends(1), QStringList{"E -"});

    server.clearRequests();
    statusReply("cancelled", true);
    const qsizetype checked = log.replies("/videochat/status");
    const QUuid answered = ring("F");
    system.answer(answered);
    ASSERT_TRUE(server.waitForRequests(2));
    server.release("/videochat/status");
    ASSERT_TRUE(log.waitForReplies("/videochat/status", checked + 1));
    settle();
    EXPECT_TRUE(system.call(answered));
    EXPECT_TRUE(ends(0).isEmpty());
}

// Logout ends the calls as the account ends: the end request is the call's and goes through all the same, and once
// its reply is in nothing is left for quitting to wait for.
TEST_F(CallControl, AnEndSentAsTheAccountEndsIsSeenThrough)
{
    TestServer::Reply ended{200, R"({"result":1000})"};
    ended.held = true;
    server.on("/videochat/end", ended);
    ASSERT_TRUE(Account::current());
    const QUuid uuid = ring("G");
    system.answer(uuid);
    provider().endAllCalls();
    Account::end();
    EXPECT_TRUE(provider().hasPendingEndRequest());
    ASSERT_TRUE(waitUntil([&] { return !server.requests("/videochat/end").isEmpty(); }));
    EXPECT_TRUE(provider().hasPendingEndRequest());
    server.release("/videochat/end");
    ASSERT_TRUE(log.waitForReplies("/videochat/end", 1));
    EXPECT_TRUE(waitUntil([&] { return !provider().hasPendingEndRequest(); }, 5s));
    EXPECT_EQ(ends(1), QStringList{"G hangup"});
}

// A report the call system refuses, or one reported as failed, leaves nothing behind: no timer, no request.
TEST_F(CallControl, RefusedOrFailedReportLeavesNothing)
{
    system.refuseNextReport("busy elsewhere");
    std::optional<QString> refusal;
    provider().incoming(call("R"), person(1, "ingrid"), true, false, [&](std::optional<QString> e) { refusal = e; });
    ASSERT_TRUE(waitUntil([&] { return refusal.has_value(); }));
    EXPECT_TRUE(provider().chats.isEmpty());
    server.clearRequests();
    provider().incoming(call("L"), nullptr, true, true);
    settle();
    ASSERT_TRUE(waitUntil([&] { return provider().chats.isEmpty(); }));
    EXPECT_TRUE(system.calls().isEmpty());
    Platform::DateFormatEnvironment::advance(100s);
    settle();
    EXPECT_TRUE(server.requests().isEmpty());
}

// Answering needs a call with a chat id; mute sets what it asks; a repeated new call rings once.
TEST_F(CallControl, AnswerMuteAndRepeats)
{
    const QUuid empty = ring("");
    EXPECT_FALSE(system.answer(empty));
    settle();
    EXPECT_TRUE(server.requests("/videochat/answer").isEmpty());
    system.end(empty);

    const QUuid uuid = ring("M");
    provider().incoming(call("M"), person(1, "ingrid"));
    EXPECT_EQ(provider().chats.size(), 1);
    ASSERT_TRUE(system.answer(uuid));
    ASSERT_TRUE(waitUntil([&] { return !server.requests("/videochat/answer").isEmpty(); }));
    EXPECT_EQ(server.requests("/videochat/answer").value(0).field("chat_id"), "M");
    EXPECT_TRUE(provider().latestChat && provider().latestChat->answered);
    EXPECT_TRUE(VideochatSessionControl::current()->hasSessionEntry("M"));
    for (const bool muted : {true, true, false}) {
        system.setMuted(uuid, muted);
        EXPECT_EQ(VideochatSessionControl::current()->isAudioEnabled(), !muted);
    }
    system.end(uuid);
    EXPECT_FALSE(VideochatSessionControl::current()->hasSessionEntry("M"));
}

// The reactions: a cancel ends the call it names; a decline is the user's own only when both ids match; an answer
// elsewhere dismisses a call this device holds no session for.
TEST_F(CallControl, PushReactions)
{
    VideochatSubjectHandeleable reactions;
    const QUuid a = ring("A");
    const QUuid b = ring("B");
    reactions.subjectVideochatCancelled(QStringLiteral("A"));
    EXPECT_FALSE(system.call(a));
    EXPECT_TRUE(system.call(b));
    reactions.subjectVideochatCancelled(QStringLiteral("unknown"));
    EXPECT_TRUE(system.call(b));

    Store::User::setCurrent(person(2, "maren"));
    reactions.subjectVideochatDeclined(VideochatDeclinedData{person(1, "ingrid"), std::nullopt, QStringLiteral("B")});
    reactions.subjectVideochatDeclined(VideochatDeclinedData{nullptr, std::nullopt, QStringLiteral("B")});
    EXPECT_TRUE(system.call(b));
    reactions.subjectVideochatDeclined(VideochatDeclinedData{person(2, "maren"), std::nullopt, QStringLiteral("B")});
    EXPECT_FALSE(system.call(b));
    EXPECT_EQ(ends(1), QStringList{"A -"});

    const QUuid held = ring("H");
    system.answer(held);
    reactions.subjectVideochatAnswered("H");
    EXPECT_TRUE(system.call(held));
    const QUuid elsewhere = ring("X");
    reactions.subjectVideochatAnswered("X");
    EXPECT_FALSE(system.call(elsewhere));
    reactions.subjectVideochatHungup(call("H"));
    EXPECT_FALSE(system.call(held));
    EXPECT_EQ(ends(2), (QStringList{"A -", "H hangup"}));
}

// The poller: nothing without a call, its first request one interval in, and each reply only for its own call.
TEST_F(CallControl, StatusPoller)
{
    VideochatStatusTimer &poller = VideochatStatusTimer::current();
    poller.startTimer(std::nullopt, nullptr);
    poller.updateInterval(VideochatStatusTimer::intervalInCall);
    EXPECT_FALSE(poller.isPolling());

    struct Case {
        QString status;
        bool inbound;
        QStringList sent;
        bool callStays;
    };
    const QList<Case> cases = {
        {"ringing", true, {}, true},   {"connected", true, {}, false},         {"cancelled", true, {"P -"}, false},
        {"declined", true, {}, false}, {"disconnected", true, {"P -"}, false},
    };
    for (const Case &c : cases) {
        server.clearRequests();
        const qsizetype checked = log.replies("/videochat/status");
        const QUuid uuid = ring("P");
        ASSERT_TRUE(log.waitForReplies("/videochat/status", checked + 1));
        settle();
        statusReply(c.status);
        server.clearRequests();
        poller.startTimer(call("P"), nullptr);
        Platform::DateFormatEnvironment::advance(14s);
        settle();
        EXPECT_TRUE(server.requests("/videochat/status").isEmpty()) << c.status.toStdString();
        const qsizetype polled = log.replies("/videochat/status");
        Platform::DateFormatEnvironment::advance(1s);
        ASSERT_TRUE(server.waitForRequests(1)) << c.status.toStdString();
        ASSERT_TRUE(log.waitForReplies("/videochat/status", polled + 1)) << c.status.toStdString();
        settle();
        EXPECT_EQ(bool(system.call(uuid)), c.callStays) << c.status.toStdString();
        EXPECT_EQ(ends(c.sent.size()), c.sent) << c.status.toStdString();
        EXPECT_EQ(poller.isPolling(), c.status == "ringing") << c.status.toStdString();
        poller.invalidateTimerIfValid();
        if (system.call(uuid))
            provider().dismissCall(QStringLiteral("P"));
        statusReply("ringing");
    }

    // A reply that arrives after the poll moved on to another call changes nothing.
    server.clearRequests();
    const qsizetype checked = log.replies("/videochat/status");
    ring("Q");
    ring("S");
    ASSERT_TRUE(log.waitForReplies("/videochat/status", checked + 2));
    settle();
    statusReply("cancelled", true);
    const qsizetype polled = log.replies("/videochat/status");
    const qsizetype asked = server.requests("/videochat/status").size();
    poller.startTimer(call("Q"), nullptr);
    Platform::DateFormatEnvironment::advance(15s);
    poller.invalidateTimerIfValid();
    poller.startTimer(call("S"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return server.requests("/videochat/status").size() > asked; }));
    server.release("/videochat/status");
    ASSERT_TRUE(log.waitForReplies("/videochat/status", polled + 1));
    settle();
    EXPECT_EQ(provider().chats.size(), 2);
}

// A new-call push for a call that has ended here, whichever way it ended, rings nothing and asks nothing: the call is
// over for good, as a link to it already says.
TEST_F(CallControl, ANewCallPushForAnEndedCallRingsNoMore)
{
    VideochatCalls calls;
    const std::pair<const char *, std::function<void(CallControl &, const QUuid &)>> ways[] = {
        {"declined", [](CallControl &t, const QUuid &u) { t.system.end(u); }},
        {"cancelled by the tablet", [](CallControl &t, const QUuid &) { t.provider().endRemoteCall("E"); }},
        {"rang out", [](CallControl &, const QUuid &) { Platform::DateFormatEnvironment::advance(90s); }},
    };
    for (const auto &[how, end] : ways) {
        // A fresh call control each time; the one going lets go of the call system first.
        ProviderDelegate::setShared(nullptr);
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        const QUuid uuid = ring("E");
        end(*this, uuid);
        ASSERT_TRUE(waitUntil([&] { return system.calls().isEmpty(); })) << how;
        ends(1);
        settle();
        awaitReplies();
        server.clearRequests();
        calls.route(push("videochat_new", identity("E")), PushSubject(PushSubject::videochatNew), true);
        settle();
        EXPECT_TRUE(system.calls().isEmpty()) << how;
        EXPECT_TRUE(provider().chats.isEmpty()) << how;
        EXPECT_FALSE(VideochatStatusTimer::current().isPolling()) << how;
        Platform::DateFormatEnvironment::advance(20s);
        settle();
        EXPECT_TRUE(server.requests().isEmpty()) << how;
    }
}

// An answer or hang-up of a call this app does not hold, and a decline that names no decliner, change nothing: the
// call that is up stays, with its video session and its poll, and nothing is sent.
TEST_F(CallControl, CallPushesAboutNoHeldCallChangeNothing)
{
    VideochatCalls calls;
    const QUuid held = ring("H");
    ASSERT_TRUE(system.answer(held));
    ASSERT_TRUE(waitUntil([&] { return !server.requests("/videochat/answer").isEmpty(); }));
    VideochatStatusTimer::current().startTimer(call("H"), nullptr);
    settle();
    awaitReplies();
    const std::pair<const char *, Notification> pushes[] = {
        {"answered elsewhere, another call", push("videochat_answered", QVariantMap{{"chat_id", "U"}})},
        {"hung up, another call", push("videochat_hungup", identity("U"))},
        {"declined without a decliner", push("videochat_declined", QVariantMap{{"chat_id", "H"}})},
        {"declined, a decliner that is no user",
         push("videochat_declined", QVariantMap{{"chat_id", "H"}, {"chat_declined_by", "ingrid"}})},
    };
    for (const auto &[what, pushed] : pushes) {
        server.clearRequests();
        calls.route(pushed, *fromRawValue<PushSubject>(pushed.subject), true);
        settle();
        EXPECT_TRUE(system.call(held)) << what;
        EXPECT_TRUE(VideochatSessionControl::current()->hasSessionEntry("H")) << what;
        EXPECT_TRUE(VideochatStatusTimer::current().isPolling()) << what;
        EXPECT_TRUE(server.requests().isEmpty()) << what;
    }
    // The call's own hang-up still ends it, once.
    calls.route(push("videochat_hungup", identity("H")), PushSubject(PushSubject::videochatHungup), true);
    EXPECT_FALSE(system.call(held));
    EXPECT_EQ(ends(1), QStringList{"H hangup"});
}

// A cancel whose data names no call ends the newest ringing call, whatever form the missing id takes.
TEST_F(CallControl, ACancelWithoutAChatIDEndsTheRingingCall)
{
    VideochatCalls calls;
    const std::pair<const char *, std::optional<QVariantMap>> forms[] = {
        {"no data", std::nullopt},
        {"empty data", QVariantMap{}},
        {"an empty chat id", QVariantMap{{"chat_id", ""}}},
        {"a chat id that is no text", QVariantMap{{"chat_id", 5}}},
    };
    for (const auto &[what, data] : forms) {
        // A fresh call control each time; the one going lets go of the call system first.
        ProviderDelegate::setShared(nullptr);
        ProviderDelegate::setShared(std::make_unique<ProviderDelegate>(system));
        server.clearRequests();
        const QUuid ringing = ring("R");
        calls.route(push("videochat_cancelled", data), PushSubject(PushSubject::videochatCancelled), true);
        settle();
        EXPECT_FALSE(system.call(ringing)) << what;
        EXPECT_FALSE(provider().isRinging(ringing)) << what;
        EXPECT_EQ(ends(1), QStringList{"R -"}) << what;
    }
}

// The games ask the call feature whether a call is up: only while the video-session delegate of the moment has the
// other side's connection.
TEST_F(CallControl, ACallIsUpForTheGamesWhileTheOtherSideIsConnected)
{
    VideochatCalls calls;
    const auto held = OpenTokDelegate::current();
    EXPECT_FALSE(calls.isInCall()) << "connecting";
    held->activeConnection = std::make_shared<const Platform::VideoConnection>(Platform::VideoConnection{"tablet", {}});
    EXPECT_TRUE(calls.isInCall());
    held->activeConnection.reset();
    EXPECT_FALSE(calls.isInCall()) << "the other side left";
}
