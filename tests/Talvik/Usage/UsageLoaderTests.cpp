#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Error/Grandma/GrandmaGetUsageError.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Usage/UsageLoader.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Delegate : GrandmaGetUsageDelegate {
    QList<qint64> codes;
    void handle(const GrandmaGetUsageError &error) override { codes.append(error.code()); }
};

QByteArray usageOf(qint64 id, qint64 total)
{
    return QStringLiteral(R"({"result":1000,"usage":{"user_id":%1,"total_current_usage":%2,"total_past_usage":0}})")
        .arg(id)
        .arg(total)
        .toUtf8();
}

class UsageLoaderTest : public APITest {
protected:
    // Each outcome heard: the total of the usage, or -1 for a failure.
    QList<qint64> heard;
    UsageLoader::Completion record()
    {
        return [this](std::optional<Usage> usage) { heard.append(usage ? usage->totalCurrentUsage : -1); };
    }
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

} // namespace

// Only the newest request's reply is applied, also when the same tablet user was asked for twice; the slower first
// reply is dropped when it comes.
TEST_F(UsageLoaderTest, OnlyTheNewestReplyIsApplied)
{
    server.on(QStringLiteral("/grandma/get_usage"), [&](const TestServer::Request &request) {
        const int call = request.number;
        TestServer::Reply reply;
        reply.body = usageOf(request.field("grandma_id").toLongLong(), call);
        reply.held = call == 1;
        return reply;
    });
    UsageLoader loader;
    for (const qint64 second : {qint64(1), qint64(2)}) {
        heard.clear();
        server.clearRequests();
        NetworkLog log;
        loader.load(1, delegate, record());
        // The first request reaches the server first, so that it is the one held back.
        ASSERT_TRUE(server.waitForRequests(1));
        loader.load(second, delegate, record());
        ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
        ASSERT_TRUE(server.waitForRequests(2));
        // The slower first reply taken in too.
        server.release(QStringLiteral("/grandma/get_usage"));
        ASSERT_TRUE(log.waitForReplies(QStringLiteral("/grandma/get_usage"), 2));
        EXPECT_EQ(heard, QList<qint64>{2}) << "second request for tablet user " << second;
        EXPECT_FALSE(loader.isLoading());
    }
}

// Refusals are handed to the screen with their code; a reply that does not decode, one for another tablet user and
// one that never came end in a failure without a code.
TEST_F(UsageLoaderTest, FailuresEndTheLoad)
{
    const struct {
        TestServer::Reply reply;
        QList<qint64> codes;
    } cases[] = {
        {{200, R"({"result":10002})"}, {10002}},
        {{200, R"({"result":1001})"}, {1001}},
        {{200, R"({"result":1000,"usage":{"user_id":5}})"}, {}},
        {{200, usageOf(6, 1)}, {}},
        {{500, "<html>proxy</html>", "text/html"}, {}},
    };
    for (const auto &c : cases) {
        server.on(QStringLiteral("/grandma/get_usage"), c.reply);
        heard.clear();
        // Emptied, not cleared: Qt 6.4 compares an empty list that keeps its buffer with one that has none through
        // memcmp with a null pointer (UndefinedBehaviorSanitizer stops the test on it).
        delegate->codes = {};
        UsageLoader loader;
        loader.load(5, delegate, record());
        ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); })) << c.reply.body.constData();
        EXPECT_EQ(heard, QList<qint64>{-1}) << c.reply.body.constData();
        EXPECT_EQ(delegate->codes, c.codes) << c.reply.body.constData();
    }
    EXPECT_EQ(events.notifiedCode, 1001) << "1001 takes the not-authorized road";
}

// A reply that comes after the session changed (a logout, another login) is dropped.
TEST_F(UsageLoaderTest, ARepliesAfterTheSessionChangedIsDropped)
{
    TestServer::Reply slow;
    slow.body = usageOf(5, 1);
    slow.held = true;
    server.on(QStringLiteral("/grandma/get_usage"), slow);
    UsageLoader loader;
    NetworkLog log;
    loader.load(5, delegate, record());
    ASSERT_TRUE(server.waitForRequests(1));
    Account::end();
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("another-session"); });
    server.release(QStringLiteral("/grandma/get_usage"));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/grandma/get_usage"), 1));
    EXPECT_TRUE(heard.isEmpty());
}
