/*
 * Drives the request layer against local test servers and checks both sides: what the caller is
 * handed, and what the servers recorded as received. A typical test takes an EchoTarget from the
 * fixture, changes a few fields, and passes it to request() with the completion of an Outcome. The
 * Outcome must be waited on before its results are read, and settled before their number means
 * anything, since a second delivery could still be coming. The recorded requests then show how
 * often something was sent and with which headers and body. The last two tests need no server:
 * they call the response mapping and the URL check directly.
 */
#include "Platform/Network/NetworkLoggerPlugin.h"
#include "Platform/Network/RequestProvider.h"
#include "tests/support/RawServer.h"
#include "tests/support/TestServer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Writes "name=value" pairs with the body untouched; the real form encoder lives with the API families.
class RawBodyEncoding : public ParameterEncoding {
public:
    // The parameter {"text": "hi"} becomes the body text=hi. Names and values go in unescaped, so
    // a test value holding & or = would read back as something else. The optional decides whether
    // the request is touched at all; the pairs decide the body.
    Platform::Result<URLRequest, QString> encode(URLRequest request,
                                                 const std::optional<Parameters> &parameters) const override
    {
        // An empty map is not caught here: it goes on and gets the content type with an empty
        // body.
        if (!parameters)
            return Platform::Result<URLRequest, QString>::success(std::move(request));
        QStringList pairs;
        for (auto it = parameters->cbegin(); it != parameters->cend(); ++it) {
            // The key alone triggers the failure, whatever its value, which gives tests a way to
            // fail a request before it is sent.
            if (it.key() == QLatin1String("fail"))
                return Platform::Result<URLRequest, QString>::failure(QStringLiteral("cannot encode"));
            pairs << it.key() + QLatin1Char('=') + it.value().toString();
        }
        request.setHeader(QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded"));
        request.setBody(pairs.join(QLatin1Char('&')).toUtf8());
        return Platform::Result<URLRequest, QString>::success(std::move(request));
    }
};

// The defaults describe a POST to /echo that carries a session header, so a test states only what
// differs. The base address has no default and must be filled in, which the fixture's target()
// does.
struct EchoTarget : TargetType {
    QUrl base;
    QString where = QStringLiteral("/echo");
    HTTPMethod verb = HTTPMethod::post;
    // Set apart from the verb, so that a POST can be declared a read. It decides whether a request
    // whose answer was lost may go out again, and a GET may do so even while this is false.
    bool reads = false;
    Parameters parameters;
    // The session header is what the redirect and logger tests look for where it must not appear.
    // Setting this to nullopt makes downloadTask() yield no task.
    std::optional<HTTPHeaders> extraHeaders =
        HTTPHeaders{{QStringLiteral("x-auth-session"), QStringLiteral("secret-token")}};

    QUrl baseURL() const override { return base; }
    QString path() const override { return where; }
    HTTPMethod method() const override { return verb; }
    bool onlyReads() const override { return reads; }
    Task task() const override { return Task::requestParameters(parameters, std::make_shared<RawBodyEncoding>()); }
    std::optional<HTTPHeaders> headers() const override { return extraHeaders; }
};

// Leaves a trace of each stage it is called at. Several plugins share one list, so the list shows
// how their calls interleave and not just that they happened.
class RecordingPlugin : public PluginType {
public:
    RecordingPlugin(QString name, QStringList *steps)
        : name(std::move(name))
        , steps(steps)
    {
    }
    // Marks the request as well as the list: plugin "a" adds x-plugin-a: 1. Finding that header at
    // the server proves that the request returned from here is the one that was sent.
    URLRequest prepare(URLRequest request, const TargetType &) override
    {
        steps->append(name + QStringLiteral(".prepare"));
        request.setHeader(QStringLiteral("x-plugin-") + name, QStringLiteral("1"));
        return request;
    }
    void willSend(const URLRequest &, const TargetType &) override
    {
        steps->append(name + QStringLiteral(".willSend"));
    }
    void didReceive(const RequestResult &, const TargetType &) override
    {
        steps->append(name + QStringLiteral(".didReceive"));
    }
    // Hands the result on unchanged, so recording has no effect on what the caller receives.
    RequestResult process(RequestResult result, const TargetType &) override
    {
        steps->append(name + QStringLiteral(".process"));
        return result;
    }

private:
    QString name;
    // Not owned. The list has to outlive the plugin, so tests declare it before the configuration
    // and the provider.
    QStringList *steps;
};

// Collects every outcome of one request and checks where it was delivered.
struct Outcome {
    // A list and not a single value, so that a second delivery shows as a size of 2 instead of
    // overwriting the first.
    QList<RequestResult> results;
    // Starts true and so says nothing until a result has arrived; check it after wait().
    bool onMainThread = true;

    // The returned function points back at this object, so the Outcome must stay where it is until
    // the request is done with it. It also takes its own copy of the shared counter, which raises
    // the use count that settle() watches.
    RequestProviderCore::Completion completion()
    {
        return [this, held = held](RequestResult result) {
            // Once false it stays false: a later delivery on the main thread cannot hide an
            // earlier one elsewhere.
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            results.append(std::move(result));
        };
    }
    // Returns at the first result, or false if none came in time. It cannot notice a second
    // delivery; that takes settle() and then a look at the size of the list.
    bool wait()
    {
        return waitUntil([this] { return !results.isEmpty(); });
    }
    // Waits until the request layer has let go of the completion: from then on no further (wrong) delivery can come.
    void settle()
    {
        // A count of 1 is the Outcome's own reference; a completion still held somewhere makes it
        // 2 or more. A failure here is recorded but does not end the test.
        EXPECT_TRUE(waitUntil([this] { return held.use_count() == 1; }, 10s)) << "the completion is still held";
    }

private:
    // Held by every copy of the completion.
    std::shared_ptr<int> held = std::make_shared<int>();
};

class RequestProviderTest : public ::testing::Test {
protected:
    // Builds a new target on each call, so a test may change its copy without touching the next
    // one.
    EchoTarget target() const
    {
        EchoTarget t;
        t.base = server.baseURL();
        return t;
    }

    // GoogleTest builds a new fixture for each test, so recorded requests do not carry over
    // between tests. They do add up over the cases of a loop within one test. As a fixture member
    // the server also outlives the providers and outcomes local to the test body.
    TestServer server;
};

} // namespace

// Follows one successful request through both ends. The plugins run stage by stage, not plugin by
// plugin: both prepare, then both are told of the sending, and so on, in the order they were
// configured.
TEST_F(RequestProviderTest, SendsTheTargetAndRunsPluginsInOrder)
{
    server.on("/echo", TestServer::Reply{201, R"({"ok":true})"});
    QStringList steps;
    ProviderConfiguration configuration;
    configuration.plugins = {std::make_shared<RecordingPlugin>("a", &steps),
                             std::make_shared<RecordingPlugin>("b", &steps)};
    RequestProvider<EchoTarget> provider(configuration);

    EchoTarget t = target();
    t.parameters = {{QStringLiteral("name"), QStringLiteral("value")}};
    Outcome outcome;
    provider.request(t, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    outcome.settle();

    // Checked with ASSERT because the lines below index the list and read the value, which needs
    // exactly one successful result.
    ASSERT_EQ(outcome.results.size(), 1);
    ASSERT_TRUE(outcome.results[0]);
    const Response &response = outcome.results[0].value();
    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.data, QByteArray(R"({"ok":true})"));
    EXPECT_EQ(response.request.url, QUrl(server.baseURL().toString() + "/echo"));
    EXPECT_EQ(response.response.header("content-type"), QByteArray("application/json"));
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(steps, (QStringList{"a.prepare", "b.prepare", "a.willSend", "b.willSend", "a.didReceive", "b.didReceive",
                                  "a.process", "b.process"}));

    // The server's record shows what really went out: the target's own header, a header added in
    // prepare(), and the encoded parameter.
    const auto sent = server.requests("/echo");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("x-auth-session"), "secret-token");
    EXPECT_EQ(sent[0].header("x-plugin-a"), "1");
    EXPECT_EQ(sent[0].field("name"), "value");
}

// Each case adjusts the standard target, sets a timeout and checks its own result, while the loop
// checks what holds for them all: one delivery, on the main thread. Failures before sending are
// held to this as strictly as those from the network.
TEST_F(RequestProviderTest, EveryOutcomeArrivesOnceOnTheMainThread)
{
    server.on("/echo", TestServer::Reply{500, R"({"result":1000})"});
    // Answered only once the server goes.
    TestServer::Reply slow{200, "{}"};
    slow.held = true;
    server.on("/slow", slow);

    struct Case {
        const char *name;
        // Takes the target by value and returns the changed copy. The targets that need another
        // server capture that server's address or a reference to it.
        std::function<EchoTarget(EchoTarget)> adjust;
        std::chrono::milliseconds timeout;
        std::function<void(const RequestResult &)> check;
    };
    const int deadPort = TestServer::unusedPort();
    // Both raw servers are declared before the table because its functions refer to them, and they
    // have to live until the loop ends.
    RawServer cutOffServer(RawAnswer::cutOff());
    // Eight pieces 150 ms apart take about 1.2 s, three times the 400 ms timeout of the case that
    // uses them, while each gap stays well below it. The case passes only if the timeout measures
    // silence and not the total time.
    RawServer trickle(RawAnswer::trickle(8, 150ms));
    const Case cases[] = {
        {"status 500 is still a reply", [](EchoTarget t) { return t; }, 5s,
         [](const RequestResult &r) {
             // An ASSERT inside a check returns from that function only, so the remaining cases
             // still run.
             ASSERT_TRUE(r);
             EXPECT_EQ(r.value().statusCode, 500);
             // Judging the status is a separate step: the provider reports the 500 as a success,
             // and the filter turns it into an error that still carries the reply, so the body can
             // be read for the backend's own code.
             const RequestResult filtered = filterSuccessfulStatusCodes(r.value());
             ASSERT_FALSE(filtered);
             EXPECT_EQ(filtered.error().kind, RequestError::Kind::statusCode);
             ASSERT_TRUE(filtered.error().response);
             EXPECT_EQ(filtered.error().response->data, QByteArray(R"({"result":1000})"));
         }},
        {"nothing listening",
         [deadPort](EchoTarget t) {
             t.base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(deadPort));
             return t;
         },
         5s,
         [](const RequestResult &r) {
             ASSERT_FALSE(r);
             EXPECT_EQ(r.error().kind, RequestError::Kind::transport);
             EXPECT_EQ(r.error().transport, RequestError::Transport::cannotConnect);
             EXPECT_FALSE(r.error().response);
         }},
        {"slow server times out",
         [](EchoTarget t) {
             t.where = QStringLiteral("/slow");
             return t;
         },
         200ms,
         [](const RequestResult &r) {
             ASSERT_FALSE(r);
             EXPECT_EQ(r.error().transport, RequestError::Transport::timedOut);
         }},
        {"a slow reply that keeps moving is not cut off however long it takes",
         [&trickle](EchoTarget t) {
             t.base = trickle.baseURL();
             return t;
         },
         400ms,
         [](const RequestResult &r) {
             ASSERT_TRUE(r) << r.error().message.toStdString();
             EXPECT_EQ(r.value().data, QByteArray(8, 'x'));
         }},
        {"plain http off this machine is refused unsent",
         [](EchoTarget t) {
             // Names under .invalid never resolve, so an attempt to send would end as a transport
             // error. The encoding kind expected below therefore shows that the request was
             // refused before any lookup.
             t.base = QUrl(QStringLiteral("http://example.invalid"));
             return t;
         },
         5s,
         [](const RequestResult &r) {
             ASSERT_FALSE(r);
             EXPECT_EQ(r.error().kind, RequestError::Kind::encoding);
         }},
        {"a reply cut off after its headers is a transport failure, not a short success",
         [&cutOffServer](EchoTarget t) {
             t.base = cutOffServer.baseURL();
             return t;
         },
         5s,
         [](const RequestResult &r) {
             // The message reads the value only when the assertion fails, which is just when there
             // is a value to read.
             ASSERT_FALSE(r) << r.value().data.size() << " bytes taken for the whole body";
             EXPECT_EQ(r.error().kind, RequestError::Kind::transport);
         }},
        {"encoding failure",
         [](EchoTarget t) {
             // This key makes RawBodyEncoding return its failure.
             t.parameters = {{QStringLiteral("fail"), 1}};
             return t;
         },
         5s,
         [](const RequestResult &r) {
             ASSERT_FALSE(r);
             EXPECT_EQ(r.error().kind, RequestError::Kind::encoding);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProviderConfiguration configuration;
        configuration.timeout = c.timeout;
        // The timeout belongs to the configuration, so each case needs its own provider.
        RequestProvider<EchoTarget> provider(configuration);
        Outcome outcome;
        provider.request(c.adjust(target()), outcome.completion());
        ASSERT_TRUE(outcome.wait());
        outcome.settle();
        ASSERT_EQ(outcome.results.size(), 1);
        EXPECT_TRUE(outcome.onMainThread);
        c.check(outcome.results[0]);
    }
    // Only the status 500 case reaches /echo on this server. The others go to another path,
    // another port or another server, or are never sent, so a count above 1 means that something
    // was repeated or sent by mistake.
    EXPECT_TRUE(server.requests("/echo").size() == 1);
}

// A connection closed before any byte of the answer leaves the outcome unknown: the backend may have acted on the
// request. A request that changes something must then surface as a failure after going out once (its caller checks
// what became of it before sending again); a read may go out again by itself.
TEST_F(RequestProviderTest, ARequestThatChangesSomethingGoesOutOnceWhenTheAnswerIsLost)
{
    struct Case {
        const char *name;
        HTTPMethod verb;
        QString text;
        // False means that the request is expected to go out more than once, not that it succeeds:
        // the server hangs up each time, so every case ends in a transport error.
        bool sentOnce;
    };
    // The long text is 300 * 1024 = 307200 characters, and "text=" makes the body 307205 bytes.
    // The GET leaves the target's reads flag at false, so its verb alone must allow the repeat.
    const Case cases[] = {
        {"post", HTTPMethod::post, QStringLiteral("Happy birthday!"), true},
        {"post with a body of many reads", HTTPMethod::post, QString(300 * 1024, QLatin1Char('a')), true},
        {"post without a body", HTTPMethod::post, {}, true},
        {"put", HTTPMethod::put, QStringLiteral("x"), true},
        {"patch", HTTPMethod::patch, QStringLiteral("x"), true},
        {"delete", HTTPMethod::del, {}, true},
        {"get", HTTPMethod::get, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so that the number of requests starts from zero.
        RawServer hangUp(RawAnswer::hangUp());
        EchoTarget t = target();
        t.base = hangUp.baseURL();
        t.verb = c.verb;
        // Without a text the parameters stay empty, and the encoder then sets an empty body.
        if (!c.text.isEmpty())
            t.parameters = {{QStringLiteral("text"), c.text}};
        RequestProvider<EchoTarget> provider;
        Outcome outcome;
        provider.request(t, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        outcome.settle();
        ASSERT_EQ(outcome.results.size(), 1);
        ASSERT_FALSE(outcome.results[0]);
        EXPECT_EQ(outcome.results[0].error().kind, RequestError::Kind::transport);
        ASSERT_FALSE(hangUp.requests.isEmpty());
        if (!c.text.isEmpty()) {
            // The body arrived complete before the connection closed, so the backend could have
            // acted on it. That is what makes a repeat wrong for a request that changes something.
            EXPECT_EQ(hangUp.requests[0].body, "text=" + c.text.toUtf8());
        }
        if (c.sentOnce) {
            EXPECT_EQ(hangUp.requests.size(), 1);
        } else {
            // Asks for more than one and not for an exact number, which leaves the count of
            // attempts to the request layer.
            EXPECT_GT(hangUp.requests.size(), 1) << "a read goes again on a fresh connection";
        }
    }
}

// A server closes a kept-alive connection after it sat idle for a while; a request that goes out over it just then
// finds it gone before any answer. A read, whatever its method, goes again over a fresh connection, so the feed
// loads after the app sat idle; a request that changes something still fails after going out once.
TEST_F(RequestProviderTest, AReadGoesAgainWhenAKeptAliveConnectionWasClosedAsItWentOut)
{
    struct Case {
        const char *name;
        HTTPMethod verb;
        bool reads;
        // Whether the second request gets an answer in the end; the first is answered in every
        // case.
        bool answered;
    };
    // The read flag and the verb are tried separately: a POST marked as a read and a GET not
    // marked as one must both be repeated, a POST that is not marked must not.
    const Case cases[] = {
        {"read sent as a post", HTTPMethod::post, true, true},
        {"get", HTTPMethod::get, false, true},
        {"post that changes something", HTTPMethod::post, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawServer keptAlive(RawAnswer::closedWhenReused());
        EchoTarget t = target();
        t.base = keptAlive.baseURL();
        t.verb = c.verb;
        t.reads = c.reads;
        if (c.verb != HTTPMethod::get)
            t.parameters = {{QStringLiteral("text"), QStringLiteral("Happy birthday!")}};
        RequestProvider<EchoTarget> provider;
        Outcome first;
        // This request opens the connection that the next one finds already closed. Its answer has
        // to be in before the next goes out, or there would be no idle connection to reuse.
        provider.request(t, first.completion());
        ASSERT_TRUE(first.wait());
        ASSERT_TRUE(first.results[0]) << first.results[0].error().message.toStdString();

        Outcome outcome;
        provider.request(t, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        outcome.settle();
        ASSERT_EQ(outcome.results.size(), 1);
        // Three are the first request, the one lost on the reused connection and its repeat; two
        // are the same without a repeat. ASSERT, because the entries are indexed below.
        ASSERT_EQ(keptAlive.requests.size(), c.answered ? 3 : 2);
        EXPECT_TRUE(keptAlive.requests[1].reused) << "the second request goes over the kept-alive connection";
        if (c.answered) {
            ASSERT_TRUE(outcome.results[0]) << outcome.results[0].error().message.toStdString();
            EXPECT_EQ(outcome.results[0].value().statusCode, 200);
            EXPECT_FALSE(keptAlive.requests[2].reused);
            // The repeat must carry the body again in full, not an empty or partly read one.
            EXPECT_EQ(keptAlive.requests[2].body, keptAlive.requests[0].body);
        } else {
            ASSERT_FALSE(outcome.results[0]);
            EXPECT_EQ(outcome.results[0].error().kind, RequestError::Kind::transport);
        }
    }
}

// A 307 or 308 asks for the same request at another address; the backend has not acted on it, so the body goes
// there, once. A 301, 302 or 303 after a post asks for the answer with a GET.
TEST_F(RequestProviderTest, APostRedirectedWithItsBodyArrivesOnceWhereItWasSent)
{
    server.on("/echo", TestServer::Reply{201, R"({"ok":true})"});
    for (const int status : {307, 308, 301, 302, 303}) {
        SCOPED_TRACE(status);
        // Splits the list in two: 307 and 308 keep method and body, while 301, 302 and 303 turn
        // into a GET without a body.
        const bool keepsThePost = status >= 307;
        // The server is shared by all five rounds, so the counts of 1 below hold only if the
        // earlier rounds are forgotten.
        server.clearRequests();
        server.on("/moved", TestServer::Reply{.status = status, .body = "", .headers = {{"Location", "/echo"}}});
        EchoTarget t = target();
        t.where = QStringLiteral("/moved");
        t.parameters = {{QStringLiteral("text"), QStringLiteral("Happy birthday!")}};
        RequestProvider<EchoTarget> provider;
        Outcome outcome;
        provider.request(t, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        outcome.settle();
        ASSERT_EQ(outcome.results.size(), 1);
        ASSERT_TRUE(outcome.results[0]) << outcome.results[0].error().message.toStdString();
        EXPECT_EQ(outcome.results[0].value().statusCode, 201);
        EXPECT_EQ(server.requests("/moved").size(), 1);
        const auto arrived = server.requests("/echo");
        ASSERT_EQ(arrived.size(), 1);
        EXPECT_EQ(arrived[0].method, keepsThePost ? "POST" : "GET");
        // An empty field after a GET shows that the body was dropped along with the method.
        EXPECT_EQ(arrived[0].field("text"), keepsThePost ? "Happy birthday!" : "");
    }
}

// A redirect to another server (a captive portal, a misconfigured proxy) must not carry the session there.
TEST_F(RequestProviderTest, ARedirectElsewhereDoesNotCarryTheSession)
{
    // Answers with 200, so that following the redirect would look like a success to the caller.
    // The test expects a failure all the same.
    server.on("/elsewhere", TestServer::Reply{200, R"({"result":1000})"});
    QUrl elsewhere = server.baseURL();
    elsewhere.setPath(QStringLiteral("/elsewhere"));
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        server.clearRequests();
        // The redirecting server listens on its own, apart from the fixture's server, so the
        // Location leads from one server to another. The zero length makes the redirect a complete
        // reply, so a failure cannot come from a body cut short.
        RawServer redirecting(RawAnswer::send("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: "
                                                  + elsewhere.toEncoded() + "\r\nContent-Length: 0\r\n\r\n",
                                              true));
        EchoTarget t = target();
        t.base = redirecting.baseURL();
        RequestProvider<EchoTarget> provider;
        Outcome outcome;
        provider.request(t, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        EXPECT_FALSE(outcome.results[0]) << "the redirect itself is no answer";
        // The list may be empty. Not following at all is fine, and so is a request that arrives
        // without the session; what counts is that the header never gets there.
        for (const TestServer::Request &r : server.requests("/elsewhere"))
            EXPECT_FALSE(r.hasHeader(QStringLiteral("x-auth-session")))
                << r.header(QStringLiteral("x-auth-session")).toStdString();
    }
}

// Requests sent without waiting for their reply (the session end, crash logs) may still be under way when the
// program ends; the request layer releases them then, and nothing is reported to their callers. Under
// AddressSanitizer a request left behind shows as a leak at exit.
TEST_F(RequestProviderTest, RequestStillUnderWayAtTheEndIsReleasedUnreported)
{
    TestServer::Reply slow{200, "{}"};
    slow.held = true;
    server.on("/slow", slow);
    RequestProvider<EchoTarget> provider;
    EchoTarget t = target();
    t.where = QStringLiteral("/slow");
    // Serves as flag and as counter: the completion holds the second reference, so a count of 1
    // means that it has been destroyed. The flag also stays valid should the completion run late.
    auto reported = std::make_shared<bool>(false);
    provider.request(t, [reported](RequestResult) { *reported = true; });
    // Without this wait the release could come before the request was sent, and the test would
    // miss the state it is about.
    ASSERT_TRUE(server.waitForRequests(1));
    releaseRequestsUnderWay();
    EXPECT_FALSE(*reported);
    // Lets the server answer after the request was released, so that a late reply has its chance
    // to be reported wrongly.
    server.release(QStringLiteral("/slow"));
    // Once the layer has let go of the completion, nothing can report any more.
    waitUntil([&] { return reported.use_count() == 1; }, 5s);
    EXPECT_FALSE(*reported);
    EXPECT_EQ(reported.use_count(), 1);

    // The layer still serves requests afterwards.
    server.on("/echo", TestServer::Reply{});
    Outcome outcome;
    provider.request(target(), outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.results.front());
}

// Withheld, a request that waits for one of the connections to its server (all six are busy) is never written, also
// once they come free; one already written goes on to its answer.
TEST_F(RequestProviderTest, AWithheldRequestIsNeverWrittenAndOneAlreadySentIsAnswered)
{
    // Atomic because the server's handlers poll it while the test sets it.
    std::atomic<bool> answer{false};
    server.on("/busy", [&](const TestServer::Request &) {
        while (!answer)
            QThread::msleep(5);
        return TestServer::Reply{};
    });
    server.on("/waits", TestServer::Reply{});
    server.on("/after", TestServer::Reply{});
    RequestProvider<EchoTarget> provider;
    // Gives the standard target another path, so the requests below differ in nothing else.
    const auto to = [&](const char *path) {
        EchoTarget t = target();
        t.where = QString::fromLatin1(path);
        return t;
    };
    Outcome busy[6];
    // Overwritten in each round of the loop, so it ends up as the handle of the sixth busy
    // request.
    std::shared_ptr<Cancellable> sent;
    for (Outcome &each : busy)
        sent = provider.request(to("/busy"), each.completion());
    // All six must have reached the server first. Only then is every connection taken, so that the
    // next request has to queue, and only then does the last handle belong to a request already
    // written.
    ASSERT_TRUE(server.waitForRequests(6));
    Outcome waits;
    const std::shared_ptr<Cancellable> waiting = provider.request(to("/waits"), waits.completion());
    Outcome after;
    provider.request(to("/after"), after.completion());

    // Both calls come before the handlers are let go. Freed earlier, a connection could take the
    // waiting request, and it would count as sent. The same call then has two effects: the queued
    // request ends as cancelled, the written one is left alone.
    waiting->cancelUnlessSent();
    sent->cancelUnlessSent();
    answer = true;
    // The request queued after the withheld one takes the connection that would have been its own.
    ASSERT_TRUE(after.wait());
    ASSERT_TRUE(waits.wait());
    ASSERT_FALSE(waits.results.front());
    EXPECT_EQ(waits.results.front().error().transport, RequestError::Transport::cancelled);
    // Means something only because /after has been answered by now: a connection came free and the
    // queue moved on past the withheld request.
    EXPECT_TRUE(server.requests(QStringLiteral("/waits")).isEmpty()) << "written after it was withheld";
    for (Outcome &each : busy) {
        ASSERT_TRUE(each.wait());
        EXPECT_TRUE(each.results.front()) << "a request already sent was cut short";
    }
}

// The completion is created and handed over on the worker, yet must run on the main thread.
// Joining blocks the main thread meanwhile, so request() has to return without needing it.
TEST_F(RequestProviderTest, RequestFromAWorkerThreadCompletesOnTheMainThread)
{
    server.on("/echo", TestServer::Reply{});
    RequestProvider<EchoTarget> provider;
    Outcome outcome;
    const EchoTarget t = target();
    std::thread worker([&] { provider.request(t, outcome.completion()); });
    // The worker uses the provider, the target and the outcome by reference, so it must end before
    // they go.
    worker.join();
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_TRUE(outcome.results[0]);
}

// Places a secret in each spot the logger could copy from: the session header, the query, the
// request body and the reply body. The two lines may name the address only up to the path.
TEST_F(RequestProviderTest, LoggerNamesMethodPathStatusAndTimeButNoSecrets)
{
    server.on("/echo", TestServer::Reply{403, R"({"result":1001})"});
    QStringList lines;
    ProviderConfiguration configuration;
    configuration.plugins = {std::make_shared<NetworkLoggerPlugin>([&](const QString &line) { lines << line; })};
    RequestProvider<EchoTarget> provider(configuration);
    EchoTarget t = target();
    // The query must be gone from the logged address, which is compared with the plain /echo
    // below.
    t.where = QStringLiteral("/echo?session=query-secret");
    t.parameters = {{QStringLiteral("password"), QStringLiteral("body-secret")}};
    Outcome outcome;
    provider.request(t, outcome.completion());
    ASSERT_TRUE(outcome.wait());

    ASSERT_EQ(lines.size(), 2);
    const QString url = server.baseURL().toString() + "/echo";
    EXPECT_EQ(lines[0], "Request: POST " + url);
    // Only the start and the end are compared, since the time between them varies, as in "(12
    // ms)".
    EXPECT_TRUE(lines[1].startsWith("Response: 403 POST " + url + " (")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" ms)"));
    // The word "secret" is part of all three planted values, so one search covers the header, the
    // query and the body; 1001 stands in the reply.
    for (const QString &line : lines)
        for (const char *secret : {"secret", "x-auth-session", "password", "1001"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
}

namespace {

// Keeps what the session reports about one download. The file is read within the callback and only
// its bytes are kept, so the test does not depend on the file still being there later.
class DownloadRecorder : public URLSessionDelegate {
public:
    void didFinishDownloading(URLSession &, URLSessionTask &task, const QString &path,
                              const Response &response) override
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        contents = file.readAll();
        status = response.statusCode;
        description = task.taskDescription;
    }
    void didComplete(URLSession &, URLSessionTask &, const std::optional<RequestError> &error) override
    {
        // Set on success and on failure alike, so the test can wait for it and then tell the two
        // apart by the other flag.
        completed = true;
        failed = error.has_value();
    }
    QByteArray contents;
    int status = 0;
    QString description;
    bool completed = false;
    bool failed = false;
};

} // namespace

// Building a task and sending it are separate steps. Until resume() the task holds the prepared
// request and nothing reaches the server, which a later request to /later is used to prove.
TEST_F(RequestProviderTest, DownloadTaskCarriesTheSameRequestAndStartsOnlyWhenResumed)
{
    server.on("/echo", TestServer::Reply{200, R"({"result":1000,"id":7})"});
    auto recorder = std::make_shared<DownloadRecorder>();
    auto session = NetworkSession::make(recorder);
    QStringList steps;
    ProviderConfiguration configuration;
    configuration.plugins = {std::make_shared<RecordingPlugin>("a", &steps)};
    RequestProvider<EchoTarget> provider(configuration);
    EchoTarget t = target();
    t.parameters = {{QStringLiteral("k"), QStringLiteral("v")}};

    auto task = provider.downloadTask(t, *session);
    ASSERT_TRUE(task);
    // Compared before urlRequest() builds the request a second time, so the list holds just what
    // downloadTask() caused: a prepare and no sending.
    EXPECT_EQ(steps, QStringList{"a.prepare"});
    const URLRequest expected = provider.urlRequest(t).value();
    EXPECT_EQ(task->originalRequest().url, expected.url);
    EXPECT_EQ(task->originalRequest().headers, expected.headers);
    EXPECT_EQ(task->originalRequest().body, expected.body);

    // A request made after the task reaches the server after anything the task would have sent by itself.
    server.on("/later", TestServer::Reply{});
    EchoTarget later = target();
    later.where = QStringLiteral("/later");
    Outcome probe;
    // The provider is a temporary and is gone when this statement ends, so the request has to
    // complete without it.
    RequestProvider<EchoTarget>().request(later, probe.completion());
    ASSERT_TRUE(probe.wait());
    EXPECT_EQ(server.requests().size(), 1);
    // Set before the task starts, and read back from the task in the recorder's callback.
    task->taskDescription = QStringLiteral("submit");
    task->resume();
    ASSERT_TRUE(waitUntil([&] { return recorder->completed; }));
    EXPECT_FALSE(recorder->failed);
    EXPECT_EQ(recorder->contents, QByteArray(R"({"result":1000,"id":7})"));
    EXPECT_EQ(recorder->description, "submit");
    EXPECT_EQ(server.requests("/echo")[0].field("k"), "v");

    // Without headers no request is built for this target, and the caller gets an empty result
    // instead of a task.
    t.extraHeaders = std::nullopt;
    EXPECT_FALSE(provider.downloadTask(t, *session));
}

namespace {

struct Decoded {
    int value = 0;
};
struct Failure {
    QString description() const { return QStringLiteral("not a number"); }
};
// Reads the whole body as one number: "12" gives 12, "x" gives a Failure. T is filled with braces
// from an int, so it must be a type that allows this, as Decoded does.
struct DigitDecoder {
    template <typename T>
    Platform::Result<T, Failure> decode(const QByteArray &data) const
    {
        // toInt() returns 0 when it fails, so only the flag tells a bad body from a real zero.
        bool ok = false;
        const int v = data.toInt(&ok);
        return ok ? Platform::Result<T, Failure>::success(T{v}) : Platform::Result<T, Failure>::failure(Failure{});
    }
};

} // namespace

TEST(ResponseMapping, DecodingFailureCarriesTheReplyAndTheDecodersError)
{
    Response response;
    response.statusCode = 200;
    response.data = "12";
    EXPECT_EQ(mapResponse<Decoded>(response, DigitDecoder()).value().value, 12);
    response.data = "x";
    const auto failed = mapResponse<Decoded>(response, DigitDecoder());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, RequestError::Kind::decoding);
    EXPECT_EQ(failed.error().response->data, QByteArray("x"));
    // The pointer form of any_cast gives null for another type instead of throwing, so this checks
    // that the decoder's own error was kept with its type.
    EXPECT_NE(std::any_cast<Failure>(&failed.error().underlyingError), nullptr);
}

TEST(AllowedURL, PlainHttpGoesOnlyToLoopback)
{
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://api.example.org/x", true},
        {"http://localhost:8080/x", true},
        {"http://LOCALHOST/x", true},
        {"http://127.0.0.1/x", true},
        {"http://127.9.8.7/x", true},
        {"http://[::1]:8080/x", true},
        {"http://[0:0:0:0:0:0:0:1]/x", true},
        {"http://[::ffff:127.0.0.1]/x", true},
        {"http://[::ffff:10.0.0.1]/x", false},
        {"http://128.0.0.1/x", false},
        {"http://10.0.0.1/x", false},
        {"http://api.example.org/x", false},
        {"http://localhost.example.org/x", false},
        {"http://127.0.0.1.example.org/x", false},
        {"ftp://localhost/x", false},
        {"/relative", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAllowedURL(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}
