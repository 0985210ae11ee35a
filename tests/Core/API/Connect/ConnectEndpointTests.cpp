/*
 * Sends connect requests to a local test server and checks both directions. The first test
 * compares path, method, form and session header of what arrived with a table of targets. The
 * second lets three replies fail in different ways, waits for the failure callbacks, and turns the
 * captured errors into result codes, typed errors and log lines. Server replies and the session
 * token source are shared state, so recorded requests are cleared before a new one is examined.
 */
#include "Core/API/Error/Connect/ConnectErrors.h"
#include "Core/API/Response/Connect/ConnectAPIResponses.h"
#include "Core/API/TargetType/ConnectAPI.h"
#include "tests/support/APITest.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <functional>

#include <algorithm>

namespace {

class ConnectEndpoints : public APITest { };

using Form = QList<std::pair<QString, QString>>;

// Works on its own copy and orders pairs by key, then value, so the order in which fields were
// sent does not matter. Expected forms must therefore be written in that order: "date" before
// "grandma_id".
Form sorted(Form form)
{
    std::sort(form.begin(), form.end());
    return form;
}

// The error lines the body logs.
QStringList errorLines(const std::function<void()> &body)
{
    ::testing::internal::CaptureStdout();
    // Standard output is held back from here until the captured text is fetched, so what the body
    // prints does not reach the console.
    body();
    QStringList lines;
    // Matching on the start of a line means that a message spanning several lines counts once, by
    // its first line.
    for (const QString &line : QString::fromStdString(::testing::internal::GetCapturedStdout()).split('\n'))
        if (line.startsWith(QStringLiteral("Log.Error")))
            lines << line;
    return lines;
}

// Keeps the codes in the order they arrive, so a test sees both which errors reached the delegate
// and how often.
struct RecordingDelegate : DateSummaryErrorDelegate {
    QList<qint64> codes;
    void handle(const DateSummaryError &error) override { codes << error.code(); }
};

} // namespace

TEST_F(ConnectEndpoints, RequestForms)
{
    struct Case {
        ConnectAPI target;
        QString path;
        Form form;
    };
    // The token holds a plus sign, which a URL-encoded form must escape or it would read back as a
    // space.
    const QList<Case> cases = {
        {ConnectAPI::grandmaList(), "/connect/grandmas_list", {}},
        {ConnectAPI::grandmaFromToken("t+k/1"), "/connect/grandma_from_token", {{"token", "t+k/1"}}},
        {ConnectAPI::dateSummary(42, "2024-03-31"),
         "/connect/date_summary",
         {{"date", "2024-03-31"}, {"grandma_id", "42"}}},
        {ConnectAPI::dateStepsDetail(42, "2024-03-31"),
         "/connect/date_steps_detail",
         {{"date", "2024-03-31"}, {"grandma_id", "42"}}},
        {ConnectAPI::dateSleepDetail(42, "2024-03-31"),
         "/connect/date_sleep_detail",
         {{"date", "2024-03-31"}, {"grandma_id", "42"}}},
    };
    for (const Case &c : cases) {
        // Without this, the wait for one request would be met by the previous case's request, and
        // first() would return that one.
        server.clearRequests();
        // The response type is the same for all targets because only the outgoing request is
        // examined here.
        testRequests().request<GrandmaListResponse>(ConnectAPIConsumer().connectApiProvider(), c.target);
        ASSERT_TRUE(server.waitForRequests(1)) << c.path.toStdString();
        const TestServer::Request sent = server.requests().first();
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sorted(sent.form), c.form) << c.path.toStdString();
        EXPECT_EQ(sent.header("x-auth-session"), "session-abc");
    }

    // Without a session the call still goes out, with no session.
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    server.clearRequests();
    testRequests().request<GrandmaListResponse>(ConnectAPIConsumer().connectApiProvider(), ConnectAPI::grandmaList());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().first().header("x-auth-session"), "");

    struct Other : ConnectAPIConsumer { };
    // Both temporaries live until the comparison is done, so equal addresses mean one provider
    // shared across consumer types, not one held by each consumer.
    EXPECT_EQ(&Other().connectApiProvider(), &ConnectAPIConsumer().connectApiProvider());
}

TEST_F(ConnectEndpoints, FailuresAreHandledUnderTheirOwnCode)
{
    // Three ways to fail: a well-formed reply with an error code, a success code whose id is text
    // where a number belongs, and an HTTP error whose body is not JSON.
    server.on("/connect/date_summary", TestServer::Reply{200, R"({"result":5732})"});
    server.on("/connect/grandmas_list", TestServer::Reply{200, R"({"result":1000,"grandmas":[{"id":"x"}]})"});
    server.on("/connect/date_steps_detail", TestServer::Reply{502, "gateway"});

    std::optional<Platform::RequestError> summary, list, steps;
    const auto &provider = ConnectAPIConsumer().connectApiProvider();
    testRequests().request<DateSummaryResponse>(provider, ConnectAPI::dateSummary(1, "2024-05-01"), nullptr,
                                                [&](auto r) { summary = r.error(); });
    testRequests().request<GrandmaListResponse>(provider, ConnectAPI::grandmaList(), nullptr,
                                                [&](auto r) { list = r.error(); });
    testRequests().request<DateStepsDetailResponse>(provider, ConnectAPI::dateStepsDetail(1, "2024-05-01"), nullptr,
                                                    [&](auto r) { steps = r.error(); });
    // The three requests run side by side and may finish in any order, so the errors are read only
    // once all three are set.
    ASSERT_TRUE(waitUntil([&] { return summary && list && steps; }));

    RecordingDelegate delegate;
    std::optional<qint64> code, listCode;
    // The order of calls matters to the checks on the lines: the list error is examined last, so
    // its message is the last of the three.
    const QStringList lines = errorLines([&] {
        code = ConnectErrorsExt::resultCode(*summary);
        if (code) {
            DateSummaryError(*code).handle(&delegate);
            DateSummaryError(*code).handle(nullptr);
        }
        listCode = ConnectErrorsExt::resultCode(*list);
    });
    ASSERT_EQ(code, 5732);
    // One entry although handle ran twice: the call with a null delegate still returns normally
    // and reaches nobody.
    EXPECT_EQ(delegate.codes, QList<qint64>{5732});
    // A reply that does not decode is logged as such, with where it broke, and never as code 1000.
    EXPECT_FALSE(listCode);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("APIResultError 5732"));
    EXPECT_TRUE(lines[2].contains("grandmas[0].id")) << lines[2].toStdString();
    EXPECT_FALSE(lines.join('\n').contains("1000"));
    // A refused reply without a JSON body carries no code.
    EXPECT_FALSE(ConnectErrorsExt::resultCode(*steps));

    // Errors of different endpoints can be compared. The two detail endpoints agree on this error,
    // while the summary's error of the same name is not equal to theirs, so the names alone do not
    // tell whether two errors match.
    EXPECT_TRUE(DateSleepDetailError::grandmaDoesNotExist() == DateStepsDetailError::grandmaDoesNotExist());
    EXPECT_FALSE(DateSummaryError::grandmaDoesNotExist() == DateStepsDetailError::grandmaDoesNotExist());
    EXPECT_TRUE(GrandmaFromTokenError(5763) == GrandmaFromTokenError::invalidToken());
    EXPECT_EQ(GrandmasListError(1010).code(), 1010);
}
