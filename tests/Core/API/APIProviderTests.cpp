/*
 * Sends calls through API providers to a local test server and checks what reaches the completion,
 * the screen and the server. Small call and reply types feed each test; the test hands them to
 * testRequests(), waits for a callback or for the server's record, and compares the result.
 * Screens and completions write into the fixture's events, so the order of reactions can be
 * compared as one list. Session token, device identifier and port come from static setters on
 * APIEnvironment and EnvConfig, so a value set by one step applies to later requests until it is
 * set again.
 */
#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/API/Error/APIResultError.h"
#include "Core/API/Provider/APIProvider.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/API/TargetType/FeedAPI.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/API/TargetType/SkellinAPI.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/Guarded.h"
#include "Shared/EnvConfig.h"
#include "Shared/HttpConfig.h"
#include "tests/support/APITest.h"
#include "tests/support/MainThreadGaps.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/RawServer.h"
#include "tests/support/SlowKeychain.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// The reply of a call that answers with nothing but its result code.
struct NoContent {
    // Reads nothing from the decoder, so missing or odd fields in the reply cannot make the
    // decoding step fail.
    static NoContent decode(const Decoder &) { return {}; }
};

// A main-backend call whose path and parameters each test chooses.
class ProbeAPI : public TessalyAPI {
public:
    // A test that changes this must register the same path with server.on, as the slow keyring
    // test does for its second call.
    QString where = QStringLiteral("/probe/call");
    Platform::Parameters fields;
    // Decides what x-auth-session carries: the stored session when false, a value built from the
    // device identifier when true.
    bool device = false;

    QString path() const override { return where; }
    Platform::Parameters parameters() const override { return fields; }
    APIContextPointer context() const override
    {
        if (device)
            return APIDeviceContext::current();
        return APIUserContext::current();
    }
};

struct Greeting {
    QString name;
    QDateTime posted;
    static Greeting decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        // The keys are asked for in camel case although the replies spell them first_name and
        // posted_at. Decoding errors report the camel-case form too, which is why OutcomeTable
        // expects the path "postedAt". Braces evaluate left to right, so the name is read before
        // the date.
        return Greeting{c.decode<QString>("firstName"), c.decode<QDateTime>("postedAt")};
    }
};

// Stands for a screen that can react to a 1001 itself. Its entry in the order list, such as
// "delegate 1001", shows both that it was called and with which code.
class SegueingScreen : public APIUnauthorizedSegueable {
public:
    explicit SegueingScreen(APIEvents *events)
        : events(events)
    {
    }
    void didReceiveAPIUnauthorized(const DefaultAPIResultError &error) override
    {
        events->order << QStringLiteral("delegate %1").arg(error.code());
    }
    // Not owned: the fixture's events must outlive the screen. Resetting them with events = {}
    // keeps the same object, so the pointer stays valid.
    APIEvents *events;
};

// A screen that handles its errors itself but does not segue.
class PlainScreen {
public:
    // Gives the class a virtual function, without which a dynamic_cast from it to
    // APIUnauthorizedSegueable would not compile.
    virtual ~PlainScreen() = default;
};

using APIProviderTest = APITest;

enum class Expect { value, statusFailure, decodingFailure, transportFailure, encodingFailure };
enum class DelegateKind { none, segueing, plain };

// Rows fill these fields by position, so a new field belongs at the end; one put in the middle
// would shift the values of the longer rows. The defaults describe a call without a delegate that
// succeeds.
struct OutcomeCase {
    const char *name;
    TestServer::Reply reply;
    DelegateKind delegate = DelegateKind::none;
    Expect expect = Expect::value;
    // Empty both when there is no response at all and when the response holds no usable code, as
    // with a result sent as text.
    std::optional<qint64> errorCode = std::nullopt;
    QStringList reactions = {}; // before the completion
    // Compared for transportFailure rows alone; elsewhere its value has no effect.
    Platform::RequestError::Transport transport = Platform::RequestError::Transport::none;
    bool noServer = false;
    Platform::Parameters fields = {};
};

} // namespace

TEST_F(APIProviderTest, OutcomeTable)
{
    const QByteArray good = R"({"result":1000,"first_name":"Ada","posted_at":"2019-05-01"})";
    // Success needs a 2xx status and the code 1000 together: 1000 with status 500 fails, and so
    // does 1001 with status 200. A 1001 goes to the screen if it can segue and is broadcast
    // otherwise, while 2101 causes neither reaction even with a segueing screen.
    const OutcomeCase cases[] = {
        {"1000 with 2xx decodes", {200, good}, DelegateKind::none, Expect::value},
        {"1000 with 500 is a status failure", {500, good}, DelegateKind::none, Expect::statusFailure, 1000},
        {"1001 without a delegate posts notAuthorized",
         {200, R"({"result":1001})"},
         DelegateKind::none,
         Expect::statusFailure,
         1001,
         {"notification"}},
        {"1001 with status 401 and a segueing screen",
         {401, R"({"result":1001})"},
         DelegateKind::segueing,
         Expect::statusFailure,
         1001,
         {"delegate 1001"}},
        {"1001 with a screen that does not segue",
         {200, R"({"result":1001})"},
         DelegateKind::plain,
         Expect::statusFailure,
         1001,
         {"notification"}},
        {"an endpoint code is a plain failure",
         {200, R"({"result":2101})"},
         DelegateKind::segueing,
         Expect::statusFailure,
         2101},
        {"result as text has no code", {200, R"({"result":"1001"})"}, DelegateKind::none, Expect::statusFailure},
        {"missing result", {200, R"({"first_name":"Ada"})"}, DelegateKind::none, Expect::statusFailure},
        {"body that is not JSON", {200, "<html>busy</html>", "text/html"}, DelegateKind::none, Expect::statusFailure},
        {"empty body", {200, ""}, DelegateKind::none, Expect::statusFailure},
        {"reply that does not decode",
         {200, R"({"result":1000,"first_name":"Ada","posted_at":"05/01/2019"})"},
         DelegateKind::segueing,
         Expect::decodingFailure,
         1000},
        {"no server listening",
         {},
         DelegateKind::none,
         Expect::transportFailure,
         std::nullopt,
         {},
         Platform::RequestError::Transport::cannotConnect,
         true},
        // Held until the server goes: never answered.
        {"slow server times out",
         {200, good, "application/json", {}, {}, true},
         DelegateKind::none,
         Expect::transportFailure,
         std::nullopt,
         {},
         Platform::RequestError::Transport::timedOut},
        {"a field without a text form",
         {200, good},
         DelegateKind::none,
         Expect::encodingFailure,
         std::nullopt,
         {},
         Platform::RequestError::Transport::none,
         false,
         {{"list", QVariantList{1}}}},
    };

    Platform::ProviderConfiguration configuration;
    // Room for a prompt reply on a loaded machine (a sanitizer build with parallel tests took over 300 ms).
    configuration.timeout = 1500ms;
    // One provider serves all rows, so the timeout has to be in the configuration before this
    // line. The row that is never answered therefore takes about 1.5 s.
    const APIProvider<ProbeAPI> provider(configuration);

    for (const OutcomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Events and recorded requests belong to the fixture and would carry over from row to row.
        // The encoding row, for one, expects an empty request list.
        events = {};
        server.clearRequests();
        server.on("/probe/call", c.reply);
        // Set in every round, not just for the row without a server: the slow-server row comes
        // next and would otherwise fail with cannotConnect instead of timedOut.
        EnvConfig::setLocalPortOverride(c.noServer ? TestServer::unusedPort() : server.port());

        ProbeAPI target;
        target.fields = c.fields;
        std::optional<Platform::Result<Greeting, Platform::RequestError>> outcome;
        int completions = 0;
        // Held by the completion (handed over below) and every copy of it.
        auto held = std::make_shared<int>();
        // Taken before the move into the lambda below; afterwards held is empty and there would be
        // nothing to watch.
        const std::weak_ptr<int> completionAlive = held;
        // Apart from held, everything is captured by reference to locals of this round, so no copy
        // of the completion may run after the round ends. Waiting for completionAlive to expire
        // makes sure of that.
        auto completion = [&, held = std::move(held)](Platform::Result<Greeting, Platform::RequestError> result) {
            ++completions;
            events.order << QStringLiteral("completion");
            outcome = std::move(result);
        };
        // The screen stays open while its request runs.
        const auto segueing = std::make_shared<SegueingScreen>(&events);
        const auto plain = std::make_shared<PlainScreen>();
        // The delegate has a different static type in each branch, so the call is written out
        // three times. Only one branch runs, so the completion is moved from once.
        switch (c.delegate) {
        case DelegateKind::none:
            testRequests().request<Greeting>(provider, target, nullptr, std::move(completion));
            break;
        case DelegateKind::segueing:
            testRequests().request<Greeting>(provider, target, segueing, std::move(completion));
            break;
        case DelegateKind::plain:
            testRequests().request<Greeting>(provider, target, plain, std::move(completion));
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return completions > 0; }));
        // Once the request layer has let go of the completion, no second call can come.
        EXPECT_TRUE(waitUntil([&] { return completionAlive.expired(); }, 10s)) << "the completion is still held";
        // Checked after the completion has been released, so a second call that came late would be
        // counted as well.
        ASSERT_EQ(completions, 1);
        // Compares the whole list, so both order and absence count: {"delegate 1001"} demands the
        // delegate first and the completion second, and an empty list fails if any notification or
        // delegate call was recorded.
        EXPECT_EQ(events.order, c.reactions + QStringList{"completion"});
        if (c.reactions.contains("notification")) {
            EXPECT_EQ(events.notifiedCode, 1001);
        }

        if (c.expect == Expect::value) {
            ASSERT_TRUE(*outcome);
            EXPECT_EQ(outcome->value().name, "Ada");
            // A date without a time decodes to midnight UTC, whatever the time zone of the
            // machine.
            EXPECT_EQ(outcome->value().posted, QDateTime(QDate(2019, 5, 1), QTime(0, 0), QTimeZone::utc()));
            // Success rows stop here; everything below may rely on outcome holding an error.
            continue;
        }
        ASSERT_FALSE(*outcome);
        const Platform::RequestError &error = outcome->error();
        // Null when the call failed without a reply, as in the transport and encoding rows, so it
        // must be tested before use.
        const Platform::Response *response = error.responseIfPresent();
        EXPECT_EQ(response ? ResponseExt::errorCode(*response) : std::nullopt, c.errorCode);
        switch (c.expect) {
        case Expect::statusFailure:
            EXPECT_EQ(error.kind, Platform::RequestError::Kind::statusCode);
            ASSERT_TRUE(response);
            // A status failure keeps the reply as the server sent it, so a caller can still read
            // the body and, for example, the status 401.
            EXPECT_EQ(response->data, c.reply.body);
            EXPECT_EQ(response->statusCode, c.reply.status);
            break;
        case Expect::decodingFailure: {
            EXPECT_EQ(error.kind, Platform::RequestError::Kind::decoding);
            // The reply passed the status and code checks and failed only on its date,
            // "05/01/2019", so the response is still attached and its code reads as 1000.
            ASSERT_TRUE(response);
            const auto *decoding = error.underlying<DecodingError>();
            ASSERT_TRUE(decoding);
            EXPECT_EQ(decoding->kind, DecodingError::Kind::invalidDate);
            EXPECT_EQ(decoding->path(), "postedAt");
            break;
        }
        case Expect::transportFailure:
            EXPECT_EQ(error.kind, Platform::RequestError::Kind::transport);
            EXPECT_EQ(error.transport, c.transport);
            EXPECT_FALSE(response);
            break;
        case Expect::encodingFailure:
            EXPECT_EQ(error.kind, Platform::RequestError::Kind::encoding);
            EXPECT_FALSE(response);
            // A field that cannot be turned into text stops the call while the request is being
            // built, so nothing goes over the network.
            EXPECT_TRUE(server.requests().isEmpty());
            break;
        // Left the loop round at the continue above; the label keeps the switch complete over the
        // enum.
        case Expect::value:
            break;
        }
    }
}

// A 1001 answers the session the request went out with. Once another account has logged in, a late refusal of the
// old session must not log the new one out; with nobody logged in the road runs as always.
TEST_F(APIProviderTest, NotAuthorizedReachesOnlyTheSessionItRefused)
{
    struct Case {
        const char *name;
        // The session found when the refusal arrives; nullopt stands for nobody logged in. The
        // request itself goes out with session-abc in every case.
        std::optional<QString> storedWhenReplied;
        bool segueing;
        QStringList reactions;
    };
    const Case cases[] = {
        {"same session, no delegate", QStringLiteral("session-abc"), false, {"notification"}},
        {"same session, segueing screen", QStringLiteral("session-abc"), true, {"delegate 1001"}},
        {"logged out meanwhile", std::nullopt, false, {"notification"}},
        {"another account meanwhile, no delegate", QStringLiteral("session-new"), false, {}},
        {"another account meanwhile, segueing screen", QStringLiteral("session-new"), true, {}},
    };
    // The 200 ms delay leaves time to change the stored session between sending and reply.
    server.on("/probe/call", TestServer::Reply{200, R"({"result":1001})", "application/json", 200ms});
    const APIProvider<ProbeAPI> provider;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events = {};
        // Set again in each round, because the round before left its own storedWhenReplied behind.
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        const auto screen = std::make_shared<SegueingScreen>(&events);
        bool failed = false;
        const auto completion = [&](Platform::Result<NoContent, Platform::RequestError> result) {
            failed = !result;
            events.order << QStringLiteral("completion");
        };
        if (c.segueing)
            testRequests().request<NoContent>(provider, ProbeAPI(), screen, completion);
        else
            testRequests().request<NoContent>(provider, ProbeAPI(), nullptr, completion);
        // Must come after the request and before the delayed reply. Set earlier, the request would
        // carry the new token and the refusal would rightly concern the current session.
        APIEnvironment::setSessionTokenSource([stored = c.storedWhenReplied] { return stored; });
        ASSERT_TRUE(waitUntil([&] { return events.order.contains("completion"); }));
        EXPECT_TRUE(failed);
        // With session-new stored, the list holds the completion alone: the caller still learns of
        // the failure, but neither the screen nor the notification is triggered.
        EXPECT_EQ(events.order, c.reactions + QStringList{"completion"});
    }
}

TEST_F(APIProviderTest, SendsTheFormAndBothHeadersAsTheServerReadsThem)
{
    server.on("/probe/call", TestServer::Reply{});
    const APIProvider<ProbeAPI> provider;
    ProbeAPI target;
    // The values cover what form encoding can get wrong: a plus sign and spaces, the separators &
    // and =, a percent sign, and text outside ASCII. The last two fields set a missing value
    // against an empty one.
    target.fields = {{"phone", QStringLiteral("+49 170 1234")},
                     {"tricky", QStringLiteral("a&b=c%d")},
                     {"name", QStringLiteral("Zoë 日本")},
                     {"caption", optionalParameter(std::optional<QString>())},
                     {"empty", QString("")}};
    bool done = false;
    testRequests().request<NoContent>(provider, target, nullptr, [&](auto result) {
        EXPECT_TRUE(result);
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));

    // QList::value gives a default request when the list is empty, so a missing request shows up
    // as failed expectations and not as an out-of-range access.
    const auto request = server.requests("/probe/call").value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("user-agent"), HttpConfig::userAgent("qtnetwork"));
    EXPECT_EQ(request.header("x-auth-session"), "session-abc");
    // The fields arrive sorted by name, not in the order they were set. caption had no value and
    // is left out, while empty is sent with an empty value.
    const QList<std::pair<QString, QString>> expected{
        {"empty", ""}, {"name", "Zoë 日本"}, {"phone", "+49 170 1234"}, {"tricky", "a&b=c%d"}};
    EXPECT_EQ(request.form, expected);
}

// The backend closes a connection that sat idle just as the next call goes over it. The feed, a post and its
// comments load all the same, after going again over a fresh connection; a comment is not sent a second time.
TEST_F(APIProviderTest, FeedReadsLoadOverAKeptAliveConnectionTheBackendClosedAndACommentGoesOnce)
{
    struct Case {
        const char *name;
        FeedAPI target;
        bool loads;
    };
    const Case cases[] = {
        {"feed", FeedAPI::recent(), true},
        {"older feed page", FeedAPI::recent(QDateTime::currentDateTimeUtc()), true},
        {"post", FeedAPI::item(7), true},
        {"older comments", FeedAPI::comments(7, QDateTime::currentDateTimeUtc()), true},
        {"comment", FeedAPI::submitComment(7, QStringLiteral("Lovely!")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Backend, port and provider are new for each case, so the first call cannot find a
        // connection left by the case before.
        RawServer backend(RawAnswer::closedWhenReused());
        EnvConfig::setLocalPortOverride(backend.port());
        const APIProvider<FeedAPI> provider;
        // Waits for the result before returning, so the second call starts only when the first is
        // finished and its connection is free to be reused. The wait also keeps succeeded alive
        // while the completion refers to it.
        const auto send = [&] {
            std::optional<bool> succeeded;
            testRequests().request<NoContent>(provider, c.target, nullptr,
                                              [&](auto result) { succeeded = bool(result); });
            EXPECT_TRUE(waitUntil([&] { return succeeded.has_value(); }));
            return succeeded.value_or(false);
        };
        ASSERT_TRUE(send()) << "the first call opens the connection";
        EXPECT_EQ(send(), c.loads);
        // Guards the index below: requests[1] needs two entries.
        ASSERT_GE(backend.requests.size(), 2);
        EXPECT_TRUE(backend.requests[1].reused);
        // A read arrives three times: the first call, the second over the closed connection, and
        // its repeat over a fresh one. A comment stops at two and fails, since sending it again
        // could post it twice.
        EXPECT_EQ(backend.requests.size(), c.loads ? 3 : 2);
    }
}

TEST_F(APIProviderTest, ContextDecidesTheSessionHeader)
{
    server.on("/probe/call", TestServer::Reply{});
    const APIProvider<ProbeAPI> provider;
    const auto send = [&](ProbeAPI target) {
        // Cleared first, so that value(0) is the request of this call and not one from an earlier
        // send.
        server.clearRequests();
        bool done = false;
        testRequests().request<NoContent>(provider, target, nullptr, [&](auto) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return server.requests().value(0);
    };

    // No session and an empty one both send the header empty, not leave it out. (The test server's parser drops
    // empty headers, so the request as sent is checked; the session writes empty headers out as "name: ".)
    for (const std::optional<QString> &stored : {std::optional<QString>(), std::optional<QString>("")}) {
        APIEnvironment::setSessionTokenSource([stored] { return stored; });
        // Builds the request without sending it, which lets the headers be checked before any
        // parser has touched them.
        const auto built = provider.urlRequest(ProbeAPI());
        ASSERT_TRUE(built);
        // Needed beside the next check, because value() returns an empty result for a header that
        // is absent too.
        EXPECT_TRUE(built.value().headers.contains("x-auth-session"));
        EXPECT_EQ(built.value().headers.value("x-auth-session"), "");
        EXPECT_EQ(send(ProbeAPI()).header("x-auth-session"), "");
    }

    APIEnvironment::setDeviceIdentifierSource([] { return std::optional<QString>("DEV-1"); });
    ProbeAPI device;
    device.device = true;
    // Both calls use the same identifier, yet the headers must differ: the part after
    // "#d4_talvik_DEV-1_" is made anew for each request.
    const QString first = send(device).header("x-auth-session");
    const QString second = send(device).header("x-auth-session");
    EXPECT_TRUE(first.startsWith("#d4_talvik_DEV-1_")) << first.toStdString();
    EXPECT_NE(first, second);
    // Cleared so that DEV-1 does not reach later tests.
    APIEnvironment::setDeviceIdentifierSource({});
}

// A screen closed while its request runs goes at once. When the reply comes, what only updates the screen is dropped,
// what must happen anyway still happens, and a 1001 is broadcast since no screen can react to it.
TEST_F(APIProviderTest, ScreenClosedMidRequestIsNotKeptAndOnlyItsUpdateIsDropped)
{
    // The 300 ms delay keeps the request open long enough for the screen to be closed in between.
    server.on("/probe/call", TestServer::Reply{200, R"({"result":1001})", "application/json", 300ms});
    const APIProvider<ProbeAPI> provider;
    auto screen = std::make_shared<SegueingScreen>(&events);
    const std::weak_ptr<SegueingScreen> watch = screen;
    bool cleanedUp = false;
    bool screenUpdated = false;
    // This wrapper lives until the end of the test, so if it owned the screen, the check after
    // reset() would fail.
    auto update = Platform::guarded(
        screen, [&](const Platform::Result<Greeting, Platform::RequestError> &) { screenUpdated = true; });
    testRequests().request<Greeting>(provider, ProbeAPI(), screen,
                                     [&, update](Platform::Result<Greeting, Platform::RequestError> result) mutable {
                                         cleanedUp = true;
                                         update(result);
                                     });
    // The request has to be at the server before the screen goes; otherwise this would test
    // closing a screen before sending.
    ASSERT_TRUE(server.waitForRequests(1));
    screen.reset();
    // Dropping the test's own pointer ends the screen at once, which proves that neither the
    // running request, the completion nor the guarded update owns it.
    EXPECT_TRUE(watch.expired());

    ASSERT_TRUE(waitUntil([&] { return cleanedUp; }));
    EXPECT_FALSE(screenUpdated);
    // The completion of this test writes nothing to events, so the broadcast is the only entry.
    EXPECT_EQ(events.order, QStringList{"notification"});
}

TEST_F(APIProviderTest, DebuggingLogsTheBodyWithoutSecrets)
{
    server.on(
        "/probe/call",
        TestServer::Reply{200, R"({"result":1000,"session":"tok-123","first_name":"Ada","posted_at":"2019-05-01"})"});
    const APIProvider<ProbeAPI> provider;
    // Has to start before the request, since the log line is written while the reply is handled.
    testing::internal::CaptureStdout();
    bool done = false;
    // The last argument, true, switches on logging of the response body for this call.
    testRequests().request<Greeting>(
        provider, ProbeAPI(), nullptr, [&](auto) { done = true; }, true);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const std::string out = testing::internal::GetCapturedStdout();
    // Matched letter for letter, including the capitals of the prefix, so a change to the log text
    // must be made here as well.
    EXPECT_NE(out.find("APIPRovider jsonDebug response >> "), std::string::npos) << out;
    EXPECT_NE(out.find("Ada"), std::string::npos);
    EXPECT_EQ(out.find("tok-123"), std::string::npos);
}

TEST_F(APIProviderTest, SessionDestroySendsTheTokenAndNoFields)
{
    // The extra array checks that a field the response type does not expect leaves decoding
    // unharmed.
    server.on("/session/destroy", TestServer::Reply{200, R"({"result":1000,"extra":[1]})"});
    bool decoded = false;
    const APIProvider<SessionAPI> provider;
    testRequests().request<SessionDestroyResponse>(provider, SessionAPI::destroy(), nullptr,
                                                   [&](auto result) { decoded = bool(result); });
    // Waits for a successful decode, not just for an answer, so a failed call shows up here as a
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return decoded; }));
    const auto request = server.requests("/session/destroy").value(0);
    EXPECT_EQ(request.header("x-auth-session"), "session-abc");
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(APIProviderTest, SessionDestroyReadsTheTokenBeforeReturning)
{
    server.on("/session/destroy", TestServer::Reply{});
    // Nothing is waited for between this call and the change of source below. If the token were
    // read any later, the header would be empty instead of session-abc.
    sendSessionDestroy();
    // Logout clears the keychain right after.
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests("/session/destroy").value(0).header("x-auth-session"), "session-abc");
}

// A keyring that takes five seconds to hand over the session, as one that asks to be unlocked does: in a program that
// keeps its items, as the app does, the request is built while the main thread goes on handling events and carries the
// session; one cancelled meanwhile is never sent and ends as cancelled.
TEST_F(APIProviderTest, ASlowKeyringNeverHoldsUpTheMainThread)
{
    const auto keychain = std::make_shared<SlowKeychain>(QStringLiteral(":session"), 5s);
    keychain->set(QStringLiteral("net.lorvane.talvik:session"), "session-slow");
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    // With no source set, the token is taken from the keychain, as the header session-slow further
    // down shows.
    APIEnvironment::setSessionTokenSource({});
    server.on("/probe/call", TestServer::Reply{200, R"({"result":1000})"});
    server.on("/probe/cancelled", TestServer::Reply{200, R"({"result":1000})"});
    const APIProvider<ProbeAPI> provider;
    ProbeAPI cancelled;
    cancelled.where = QStringLiteral("/probe/cancelled");

    // Created before the requests so that it covers the whole time the keychain is busy; the
    // callback tells it which turns of the main thread to count.
    MainThreadGaps gaps([&] { return keychain->busy.load(); });
    // The cancelled request is sent without a completion, so this log is how the test learns that
    // it has ended.
    NetworkLog log;
    std::optional<bool> sent;
    testRequests().request<NoContent>(provider, ProbeAPI(), nullptr, [&](auto result) { sent = bool(result); });
    // Its owner goes while the keyring is still reading the session.
    std::make_unique<RequestScope>()->request<NoContent>(provider, cancelled);
    ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/probe/cancelled"), 1));
    gaps.print("a request's session header, a keyring that answers after 5 s");
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
    EXPECT_TRUE(*sent);
    EXPECT_EQ(server.requests("/probe/call").value(0).header("x-auth-session"), "session-slow");
    // The path has a reply registered, so an empty list means the request did not arrive, even
    // though the log counts it as finished.
    EXPECT_TRUE(server.requests("/probe/cancelled").isEmpty());
    // Both settings are shared by the whole program and would otherwise carry over into the next
    // test.
    Keychain::keepItemsInMemory(false);
    Platform::Keychain::setShared(nullptr);
}

TEST_F(APIProviderTest, CrashBackendReportsCarryTheirFieldsAndNoSession)
{
    server.on("/talvik/crash", TestServer::Reply{});
    server.on("/talvik/log", TestServer::Reply{});
    APIEnvironment::setDeviceModelSource([] { return QStringLiteral("x86_64-model"); });
    APIEnvironment::setAppVersionSource([] { return QStringLiteral("3.1.4"); });
    APIEnvironment::setCurrentUserIdSource([] { return std::optional<qint64>(); });
    APIEnvironment::setDeviceIdentifierSource([] { return std::optional<QString>(); });
    const SkellinAPIConsumer consumer;
    NetworkLog log;

    // The same report is sent twice so that the uuid can be shown to differ between two otherwise
    // equal reports.
    testRequests().report(consumer.skellinApiProvider(), SkellinAPI::crash("report text"));
    testRequests().report(consumer.skellinApiProvider(), SkellinAPI::crash("report text"));
    // Changed while the two crash reports may still be on their way. They must still arrive with
    // an empty user_id and identifier, so these values are read when report() is called.
    APIEnvironment::setCurrentUserIdSource([] { return std::optional<qint64>(42); });
    APIEnvironment::setDeviceIdentifierSource([] { return std::optional<QString>("DEV-9"); });
    testRequests().report(consumer.skellinApiProvider(), SkellinAPI::log("Failed during file deletion", "No such file",
                                                                         "/src/File.cpp", "delete()", 77));
    // File, line and function are not passed but taken from this call. The line below computes
    // this line's number as __LINE__ - 1, so nothing, not even a comment, may be put between the
    // two.
    CrashReports::log("tag", std::nullopt);
    const int logLine = __LINE__ - 1;
    // Two crash reports and two log entries.
    ASSERT_TRUE(server.waitForRequests(4));

    const auto crashes = server.requests("/talvik/crash");
    ASSERT_EQ(crashes.size(), 2);
    for (const auto &c : crashes) {
        EXPECT_FALSE(c.hasHeader("x-auth-session"));
        EXPECT_EQ(c.header("user-agent"), HttpConfig::userAgent("qtnetwork"));
        // Asked separately from the value, so that a field left out cannot pass for one sent
        // empty.
        EXPECT_TRUE(c.hasField("user_id"));
        EXPECT_EQ(c.field("user_id"), "");
        EXPECT_TRUE(c.hasField("identifier"));
        EXPECT_EQ(c.field("identifier"), "");
        EXPECT_EQ(c.field("data"), "report text");
        EXPECT_EQ(c.field("device_model"), "x86_64-model");
        EXPECT_EQ(c.field("app_version"), "3.1.4");
        // A UUID written without braces: 32 hex digits and 4 hyphens make 36 characters. The next
        // check demands capital letters.
        EXPECT_EQ(c.field("uuid").size(), 36);
        EXPECT_EQ(c.field("uuid"), c.field("uuid").toUpper());
    }
    EXPECT_NE(crashes[0].field("uuid"), crashes[1].field("uuid"));

    const auto logs = server.requests("/talvik/log");
    ASSERT_EQ(logs.size(), 2);
    // The two log entries may arrive in either order, so they are told apart by their tag and not
    // by position.
    const auto &withError = logs[0].field("tag") == "tag" ? logs[1] : logs[0];
    const auto &withoutError = logs[0].field("tag") == "tag" ? logs[0] : logs[1];
    // An error is sent wrapped in Optional(...), and a missing one as the word nil, not as an
    // empty field.
    EXPECT_EQ(withError.field("error"), "Optional(No such file)");
    EXPECT_EQ(withError.field("file"), "/src/File.cpp");
    EXPECT_EQ(withError.field("function"), "delete()");
    EXPECT_EQ(withError.field("line"), "77");
    EXPECT_EQ(withError.field("user_id"), "42");
    EXPECT_EQ(withError.field("identifier"), "DEV-9");
    EXPECT_EQ(withoutError.field("error"), "nil");
    EXPECT_EQ(withoutError.field("file"), QString::fromUtf8(__FILE__));
    EXPECT_EQ(withoutError.field("line"), QString::number(logLine));
    EXPECT_TRUE(withoutError.field("function").contains("TestBody"));

    // The replies are taken in before the test ends: one still on its way would count as a reply of the next test's.
    EXPECT_TRUE(log.waitForReplies(QStringLiteral("/talvik/crash"), 2));
    EXPECT_TRUE(log.waitForReplies(QStringLiteral("/talvik/log"), 2));
    // Clears the sources set above, so that the model, version, user 42 and DEV-9 do not show up
    // in later tests.
    APIEnvironment::setDeviceModelSource({});
    APIEnvironment::setAppVersionSource({});
    APIEnvironment::setCurrentUserIdSource({});
    APIEnvironment::setDeviceIdentifierSource({});
}
