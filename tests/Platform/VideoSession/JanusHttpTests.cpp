/*
 * Exercises JanusHttp against a local test server, covering chained posts, lanes, abandoned
 * sessions, aborts and failed requests. Requests go out without help from the test's thread, but
 * answer callbacks wait until that thread runs its event loop or calls takeArrived. The tests
 * therefore choose deliberately between sleeping, which lets the network proceed while callbacks
 * stay pending, and waitUntil or settle, which let them be delivered. Held replies fix the order
 * of events: a request is seen by the server, yet its answer stays back until release.
 */
#include "Platform/VideoSession/Janus/JanusHttp.h"

#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

using namespace std::chrono_literals;
using Platform::JanusHttp;

namespace {

// Gives each test a fresh server and a fresh line, so recorded requests and queued work never
// carry over from one test to another. The line is declared after the server and is therefore let
// go of first.
class JanusHttpTest : public ::testing::Test {
protected:
    TestServer server;
    std::shared_ptr<JanusHttp::Line> line = JanusHttp::makeLine();

    QUrl at(const QString &path) const
    {
        // Only the path is replaced, so the scheme, host and port of the running server are kept.
        QUrl url = server.baseURL();
        url.setPath(path);
        return url;
    }

    // Waits on this thread without running its event loop.
    bool serverSeesWithoutEventLoop(int count) const
    {
        QElapsedTimer timer;
        timer.start();
        // Sleeping instead of calling waitUntil is the point here: a request that needed this
        // thread's event loop would never arrive, and the loop would end at the ten second limit.
        // The count is read again afterwards, so that limit shows up as false.
        while (server.requests().size() < count && timer.elapsed() < 10000)
            QThread::msleep(5);
        return server.requests().size() >= count;
    }

    // A session's create, whose answer is made into its handle's attach; both answers are kept in `answers`.
    void createThenAttach(JanusHttp &http, QList<QByteArray> &answers)
    {
        server.on(QStringLiteral("/janus"), TestServer::Reply{200, R"({"janus":"success","data":{"id":42}})"});
        server.on(QStringLiteral("/janus/42"), TestServer::Reply{200, R"({"janus":"success","data":{"id":7}})"});
        // The first callback hears the create's answer, the second turns that answer into the next
        // post, and the third hears the attach's answer. The middle one runs while the test's
        // thread may be asleep, so it works only from its argument and the server's address and
        // leaves `answers` alone.
        http.sendThen(
            QStringLiteral("session"), at(QStringLiteral("/janus")), R"({"janus":"create"})",
            [&answers](const JanusHttp::Answer &answer) { answers.append(answer.body); },
            [this](const QByteArray &answer) -> std::optional<JanusHttp::Next> {
                // With the reply above, id 42 is found and the post goes to /janus/42. Any other
                // body yields nullopt, which ends the chain after the first answer.
                if (!answer.contains("42"))
                    return std::nullopt;
                return JanusHttp::Next{at(QStringLiteral("/janus/42")), R"({"janus":"attach"})"};
            },
            [&answers](const JanusHttp::Answer &answer) { answers.append(answer.body); });
    }
};

TEST_F(JanusHttpTest, AnAnswerMadeIntoTheNextPostSendsItWithoutTheCallersThread)
{
    JanusHttp http(line);
    QList<QByteArray> answers;
    createThenAttach(http, answers);

    // This thread is busy: the second post goes out all the same.
    ASSERT_TRUE(serverSeesWithoutEventLoop(2));
    EXPECT_EQ(server.requests().at(1).path, QStringLiteral("/janus/42"));
    EXPECT_EQ(server.requests().at(1).body, QByteArray(R"({"janus":"attach"})"));
    // The server has both posts by now, so the create's answer was already used to build the
    // attach, but its callback still waits for this thread.
    EXPECT_TRUE(answers.isEmpty());

    // The answers come here in order.
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers.at(0).contains("42"));
    EXPECT_TRUE(answers.at(1).contains("7"));
}

// Answers wait for this thread's turn; one that has come may be taken at once instead, and is then not handed over a
// second time when the turn comes.
TEST_F(JanusHttpTest, AnswersThatHaveComeAreTakenInOrderWhenAskedAndOnlyOnce)
{
    JanusHttp http(line);
    QList<QByteArray> answers;
    createThenAttach(http, answers);

    QElapsedTimer timer;
    timer.start();
    while (answers.size() < 2 && timer.elapsed() < 10000) {
        // No event loop runs in this loop, so takeArrived alone can fill `answers`.
        http.takeArrived();
        QThread::msleep(2);
    }
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers.at(0).contains("42"));
    EXPECT_TRUE(answers.at(1).contains("7"));

    // Gives deliveries still queued for this thread their turn; an answer handed over twice would
    // raise the count above 2.
    settle();
    EXPECT_EQ(answers.size(), 2);
}

TEST_F(JanusHttpTest, NothingFollowsAFailedRequestNorAnAnswerThatMakesNoPost)
{
    server.on(QStringLiteral("/janus"), TestServer::Reply{200, R"({"janus":"error"})"});
    JanusHttp http(line);
    std::optional<JanusHttp::Answer> first;
    bool followed = false;
    auto follow = [this](const QByteArray &) -> std::optional<JanusHttp::Next> { return std::nullopt; };
    http.sendThen(
        QStringLiteral("session"), at(QStringLiteral("/janus")), "{}",
        [&](const JanusHttp::Answer &answer) { first = answer; }, follow,
        [&](const JanusHttp::Answer &) { followed = true; });
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    // The body says "error", but an HTTP reply did arrive, so this isn't a transport failure. The
    // chain stops only because `follow` returns nullopt.
    EXPECT_FALSE(first->transportFailed);

    // A missing page is no answer either, and nothing follows it.
    std::optional<JanusHttp::Answer> missing;
    // No reply is set up for /nowhere. The maker here would always produce a post, so `followed`
    // staying false shows that a failed request never leads to one.
    http.sendThen(
        QStringLiteral("session"), at(QStringLiteral("/nowhere")), "{}",
        [&](const JanusHttp::Answer &answer) { missing = answer; },
        [this](const QByteArray &) -> std::optional<JanusHttp::Next> {
            return JanusHttp::Next{at(QStringLiteral("/janus")), "{}"};
        },
        [&](const JanusHttp::Answer &) { followed = true; });
    ASSERT_TRUE(waitUntil([&] { return missing.has_value(); }));
    EXPECT_TRUE(missing->transportFailed);
    settle();
    EXPECT_FALSE(followed);
    // One request to /janus and one to /nowhere; a wrongly sent follow-up would be the third.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(JanusHttpTest, ALaneWaitsForItsAnswerWhileOtherLanesGoOn)
{
    TestServer::Reply slow{200, "slow"};
    // The server records the request at once but keeps its reply back until release is called.
    slow.held = true;
    server.on(QStringLiteral("/slow"), slow);
    server.on(QStringLiteral("/fast"), TestServer::Reply{200, "fast"});
    JanusHttp http(line);
    QStringList heard;
    auto note = [&](const JanusHttp::Answer &answer) { heard.append(QString::fromUtf8(answer.body)); };
    http.send(QStringLiteral("a"), at(QStringLiteral("/slow")), "1", note);
    http.send(QStringLiteral("a"), at(QStringLiteral("/fast")), "2", note);
    http.send(QStringLiteral("b"), at(QStringLiteral("/fast")), "3", note);
    // The single answer is lane b's "fast", since lane a is still stuck behind the held reply.
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
    settle();
    EXPECT_EQ(server.requests().size(), 2) << "lane a's second waits for its first";
    server.release(QStringLiteral("/slow"));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("fast"), QStringLiteral("slow"), QStringLiteral("fast")}));
    // The second of lane a went out only once the first was answered.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    // Bodies "1" and "3" come from different lanes and may arrive in either order, but "2" has to
    // be last, at index 2.
    EXPECT_EQ(requests.at(2).body, QByteArray("2"));
}

TEST_F(JanusHttpTest, AGoneSessionsRequestsStillGoOutButOnlyTheirOwnAnswersReachTheNext)
{
    // A session's leave and destroy reach the server after the session has gone; the session made next, maybe at the
    // same address, hears nothing of them.
    TestServer::Reply leave{200, "leave"};
    leave.held = true;
    server.on(QStringLiteral("/leave"), leave);
    server.on(QStringLiteral("/join"), TestServer::Reply{200, "join"});
    {
        // Destroyed at the end of this block with its request unanswered. The fixture still holds
        // the line, through which the leave goes out.
        auto gone = std::make_unique<JanusHttp>(line);
        gone->send(QStringLiteral("session"), at(QStringLiteral("/leave")), "{}",
                   [](const JanusHttp::Answer &) { ADD_FAILURE() << "a gone session was answered"; });
    }
    auto next = std::make_unique<JanusHttp>(line);
    QList<QByteArray> heard;
    // Uses the same lane name as the leave, yet is answered while the leave is still held: a
    // lane's queue belongs to one JanusHttp, not to the shared line.
    next->send(QStringLiteral("session"), at(QStringLiteral("/join")), "{}",
               [&](const JanusHttp::Answer &answer) { heard.append(answer.body); });
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    // The leave's answer comes after the next session's own.
    server.release(QStringLiteral("/leave"));
    // Leaves time for the released answer to come in before settle delivers whatever is queued, so
    // a stray one would be caught.
    QThread::msleep(300);
    settle();
    EXPECT_EQ(heard, QList<QByteArray>{"join"});
    EXPECT_EQ(server.requests(QStringLiteral("/leave")).size(), 1);
}

TEST_F(JanusHttpTest, AbortedRequestsAreNotAnsweredAndAServerThatIsNotThereFailsTheRequest)
{
    TestServer::Reply unanswered{200, "[]"};
    unanswered.held = true;
    server.on(QStringLiteral("/poll"), unanswered);
    JanusHttp http(line);
    bool answered = false;
    // This request has an empty body, unlike the one after it, and the check below expects a GET
    // among the two. It looks through both because separate lanes have no fixed order.
    const quint64 poll = http.send(QStringLiteral("events"), at(QStringLiteral("/poll")), QByteArray(),
                                   [&](const JanusHttp::Answer &) { answered = true; });
    http.send(QStringLiteral("other"), at(QStringLiteral("/poll")), "{}",
              [&](const JanusHttp::Answer &) { answered = true; });
    ASSERT_TRUE(server.waitForRequests(2));
    const auto requests = server.requests();
    EXPECT_TRUE(std::any_of(requests.cbegin(), requests.cend(),
                            [](const TestServer::Request &each) { return each.method == QLatin1String("GET"); }));
    // The poll is aborted by the id that send returned; the other request's id was not kept, so
    // abortAll has to cover it.
    http.abort(poll);
    http.abortAll();

    QUrl nowhere(QStringLiteral("http://127.0.0.1/janus"));
    nowhere.setPort(TestServer::unusedPort());
    std::optional<JanusHttp::Answer> refused;
    // Also shows that the object still takes new requests after abortAll.
    http.send(QStringLiteral("session"), nowhere, "{}", [&](const JanusHttp::Answer &answer) { refused = answer; });
    ASSERT_TRUE(waitUntil([&] { return refused.has_value(); }));
    EXPECT_TRUE(refused->transportFailed);
    // Released only now, so that late replies to the aborted requests get their chance to set
    // `answered` wrongly.
    server.release(QStringLiteral("/poll"));
    settle();
    EXPECT_FALSE(answered);
}

} // namespace
