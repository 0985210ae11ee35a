/*
 * Runs whole calls against the demo backend and decodes several of its replies and pushes with the
 * app's own types, so both sides are held to one wire format. SetUp signs in a relative, registers
 * a device with a VoIP token and opens a push listener on that token. The tests then place calls
 * from the tablet through control requests, act on them as the relative, and compare result codes,
 * call states and pushes. The order of requests matters throughout, since each code depends on the
 * state the earlier ones left.
 */
#include "Core/Model/User.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/Videochat/Videochat.h"
#include "tests/e2e-support/E2EBackend.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

using DevBackend::Demo::relativeId;
using DevBackend::Demo::tabletUserId;

// Each test gets its own backend, session and listener; only the device counter is shared between
// tests.
class VideochatBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        relative = backend.session();
        // The token was built from devices + 1 before this increment, so both carry the same
        // number: the first test has "calls-1" with "c0ffee1".
        const QString device = QStringLiteral("calls-%1").arg(++devices);
        ASSERT_EQ(backend.post("/device/register", {{"client", "talvik"}, {"identifier", device}}, relative).result(),
                  1000);
        // The token is attached to the identifier just registered, so registration has to come
        // first.
        ASSERT_EQ(backend.post("/device/update", {{"identifier", device}, {"push_apn_voip", token}}, relative).result(),
                  1000);
        // Connected before a test places its first call, so that the ringing push is the first
        // event it sees.
        pushes = std::make_unique<E2EPushListener>(backend.port(), token);
        ASSERT_TRUE(pushes->isConnected());
    }

    // The tablet calls the relative; the call's id.
    QString tabletCalls()
    {
        const QJsonObject reply = backend.control("videochat_call");
        EXPECT_EQ(reply.value("result").toInt(), 1000);
        return reply.value("chat_id").toString();
    }
    // The state as the backend's own text, as the relative sees it; empty if the reply carries
    // none.
    QString status(const QString &chatId)
    {
        return backend.post("/videochat/status", {{"chat_id", chatId}}, relative).json.value("status").toString();
    }

    // Declared before the listener, so the listener is destroyed first, while the backend is still
    // there.
    E2EBackend backend;
    QString relative;
    QString token = QStringLiteral("c0ffee%1").arg(devices + 1);
    std::unique_ptr<E2EPushListener> pushes;
    static inline int devices = 0;
};

} // namespace

// A call from the tablet rings with a VoIP push the app can read, answers, and hangs up with one push each way.
TEST_F(VideochatBackend, TabletCallRingsAnswersAndEnds)
{
    const QString chatId = tabletCalls();
    ASSERT_TRUE(pushes->waitForEvents(1));
    const E2EPushListener::Event ring = pushes->events().first();
    EXPECT_EQ(ring.channel, "voip");
    EXPECT_EQ(ring.payload.value("subject").toString(), "videochat_new");
    EXPECT_FALSE(ring.payload.value("tag").toString().isEmpty());
    // Goes through the decoder the app uses for real pushes, so a key missing from the payload
    // shows up as no identity.
    const auto identity = Videochat::fromPushData(ring.payload.value("data").toObject().toVariantMap());
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->chatID, chatId);
    EXPECT_FALSE(identity->opentokToken.isEmpty());
    EXPECT_EQ(ring.payload.value("data").toObject().value("chat_from").toObject().value("id").toInt(), tabletUserId);
    EXPECT_EQ(status(chatId), "ringing");

    EXPECT_EQ(backend.post("/videochat/answer", {{"chat_id", chatId}}, relative).result(), 1000);
    EXPECT_EQ(status(chatId), "connected");
    // A second answer is refused because the call is already connected.
    EXPECT_EQ(backend.post("/videochat/answer", {{"chat_id", chatId}}, relative).result(), 2508);
    EXPECT_EQ(backend.post("/videochat/end", {{"chat_id", chatId}, {"reason", "hangup"}}, relative).result(), 1000);
    // Decoded as the app would do it, to show that the state and the reason sent with the end both
    // come back in a form the app knows.
    const auto reply = JSONDecoder::apiDecoder().decode<VideochatStatusResponse>(
        backend.post("/videochat/status", {{"chat_id", chatId}}, relative).body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply.value().status, VideochatStatus::disconnected);
    EXPECT_EQ(reply.value().endReason, VideochatEndReason::hangup);
    // Ending a call that is already over has a code of its own and is not taken as a success.
    EXPECT_EQ(backend.post("/videochat/end", {{"chat_id", chatId}}, relative).result(), 2859);
    // Events add up over the test: the first is the ring, so the second is the one the answer
    // caused.
    ASSERT_TRUE(pushes->waitForEvents(2));
    EXPECT_EQ(pushes->events().at(1).payload.value("subject").toString(), "videochat_answered");
}

// The result codes of the family, each from the state that calls for it.
TEST_F(VideochatBackend, ResultCodes)
{
    // This one call serves the whole table, so the rows that use it rely on it staying live.
    const QString ringing = tabletCalls();
    // The tablet placed the call, so its session shows that a caller cannot answer it. The second
    // relative was not called and is refused both the status and the end.
    const QString tablet = backend.server().mintSession(tabletUserId);
    const QString other = backend.server().mintSession(DevBackend::Demo::secondRelativeId);
    struct Case {
        QString path;
        E2EBackend::Form form;
        QString session;
        int result;
    };
    // Rows run in order against the same backend. The two identical archive_start rows depend on
    // it: the first starts the recording and gets 1000, the second finds it started and gets 2509.
    // The last row sends an empty session and is turned away with 1001.
    const QList<Case> cases = {
        {"/videochat/answer", {{"chat_id", "nope"}}, relative, 2501},
        {"/videochat/answer", {{"chat_id", ringing}}, tablet, 2505},
        {"/videochat/status", {{"chat_id", ""}}, relative, 2901},
        {"/videochat/status", {{"chat_id", ringing}}, other, 2904},
        {"/videochat/end", {{"chat_id", "nope"}}, relative, 2851},
        {"/videochat/end", {{"chat_id", ringing}}, other, 2854},
        {"/videochat/connect", {{"token", "nope"}, {"client", "talvik"}}, relative, 3606},
        {"/videochat/response", {{"chat_id", "nope"}, {"response", "hi"}}, relative, 3701},
        {"/videochat/update_export", {{"chat_id", ringing}, {"status", "maybe"}}, relative, 3502},
        {"/videochat/update_export", {{"chat_id", ringing}, {"status", "approved"}}, relative, 3505},
        {"/videochat/initiate", {{"client", "talvik"}, {"target_user", "999"}, {"mode", "full"}}, relative, 2401},
        {"/videochat/archive_start", {{"chat_id", "nope"}}, relative, 2501},
        {"/videochat/archive_start", {{"chat_id", ringing}}, relative, 1000},
        {"/videochat/archive_start", {{"chat_id", ringing}}, relative, 2509},
        {"/videochat/status", {{"chat_id", ringing}}, "", 1001},
    };
    for (const Case &c : cases)
        EXPECT_EQ(backend.post(c.path, c.form, c.session).result(), c.result)
            << c.path.toStdString() << " " << c.form.value(0).second.toStdString();

    // While the service is down, placing a call fails with 2411. It has to be brought back up
    // before the call below, which is expected to succeed.
    backend.control("videochat_service", {{"down", true}});
    EXPECT_EQ(
        backend.post("/videochat/initiate", {{"client", "talvik"}, {"target_user", "1"}, {"mode", "full"}}, relative)
            .result(),
        2411);
    backend.control("videochat_service", {{"down", false}});
    const QJsonObject placed =
        backend.post("/videochat/initiate", {{"client", "talvik"}, {"target_user", "1"}, {"mode", "full"}}, relative)
            .json;
    const auto initiate = JSONDecoder::apiDecoder().decode<VideochatInitiateResponse>(QJsonValue(placed));
    ASSERT_TRUE(initiate);
    // Both are optional in this reply, so they are checked before the user is dereferenced.
    ASSERT_TRUE(initiate.value().chatID);
    ASSERT_TRUE(initiate.value().targetUser);
    EXPECT_EQ(initiate.value().targetUser->id(), tabletUserId);
}

// A call link joins a live call; an ended one answers 3605. The callee's decline reaches the caller with its reason.
TEST_F(VideochatBackend, LinksAndDeclines)
{
    // Made directly rather than through tabletCalls(), because the link token is needed from the
    // same reply as the id.
    const QJsonObject call = backend.control("videochat_call");
    const QString chatId = call.value("chat_id").toString();
    const auto joined = JSONDecoder::apiDecoder().decode<VideochatConnectResponse>(
        backend
            .post("/videochat/connect", {{"token", call.value("link_token").toString()}, {"client", "talvik"}},
                  relative)
            .body);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined.value().chatID, chatId);
    EXPECT_EQ(joined.value().callingUser->id(), tabletUserId);
    // The relative ends a call that was never answered and gives no reason. It becomes "declined",
    // where the answered call of the first test became "disconnected"; joining by the link
    // therefore did not count as an answer.
    EXPECT_EQ(backend.post("/videochat/end", {{"chat_id", chatId}}, relative).result(), 1000);
    EXPECT_EQ(status(chatId), "declined");
    EXPECT_EQ(backend
                  .post("/videochat/connect", {{"token", call.value("link_token").toString()}, {"client", "talvik"}},
                        relative)
                  .result(),
              3605);
    // The relative's own devices hear of the decline, by the relative.
    ASSERT_TRUE(pushes->waitForEvents(2));
    // The second event; the ring came first.
    const QJsonObject declined = pushes->events().at(1).payload;
    EXPECT_EQ(declined.value("subject").toString(), "videochat_declined");
    const auto data = VideochatDeclinedData::fromPushData(declined.value("data").toObject().toVariantMap());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->declinedByUser->id(), relativeId);
    // The request named no reason, so this one was filled in by the backend.
    EXPECT_EQ(data->reason, VideochatEndReason::decline);
}
