/*
 * Follows the usage request of a tablet user from the form that is sent, through decoding and
 * writing of the usage records, to the handling of its error codes. The request test needs the
 * server and changes the default locale, so it runs in a fixture that resets the locale. The other
 * tests work on plain text and values: the decoding ones wrap a usage fragment in a successful
 * reply and check either the values read or the path where reading stopped.
 */
#include "Core/API/Error/Grandma/GrandmaGetUsageError.h"
#include "Core/API/Response/Grandma/GetUsageResponse.h"
#include "Core/API/TargetType/GrandmaAPI.h"
#include "tests/support/APITest.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace std::chrono_literals;

namespace {

class GrandmaAPITest : public APITest {
protected:
    // Runs even when a failed assertion ends the test early, which a reset at the end of the test
    // body would not.
    void TearDown() override
    {
        // The default locale belongs to the whole process, so "C" or "de_CH" would otherwise carry
        // over into later tests.
        QLocale::setDefault(QLocale::system());
        APITest::TearDown();
    }
};

// The fragment is inserted as raw JSON, so a caller can pass something that is not an object, such
// as "[]". Starting from a QByteArray makes the plus signs join text; two plain character pointers
// cannot be added.
Platform::Result<GetUsageResponse, DecodingError> decode(const char *usage)
{
    return JSONDecoder::apiDecoder().decode<GetUsageResponse>(QByteArray(R"({"result":1000,"usage":)") + usage + "}");
}

} // namespace

// The body names the tablet user and the phone's language, and leaves the language out where the locale has none.
TEST_F(GrandmaAPITest, UsageRequestCarriesTheTabletUserAndTheLanguage)
{
    server.on(QStringLiteral("/grandma/get_usage"), TestServer::Reply{});
    // An empty languageCode means that the field must be missing from the form, not sent with an
    // empty value.
    const struct {
        const char *locale;
        std::optional<QString> languageCode;
    } cases[] = {{"en_US", QStringLiteral("en")}, {"de_CH", QStringLiteral("de")}, {"C", std::nullopt}};
    for (const auto &c : cases) {
        // The request takes its language from the default locale, so this has to be set before the
        // request is made. For "de_CH" only the language "de" is expected, without the region.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        server.clearRequests();
        // The id is 2^53 + 1, which a double cannot hold; a detour through one would change the
        // last digit.
        testRequests().request<GetUsageResponse>(GrandmaAPIConsumer().grandmaApiProvider(),
                                                 GrandmaAPI::getUsage(9007199254740993LL));
        ASSERT_TRUE(server.waitForRequests(1)) << c.locale;
        const TestServer::Request sent = server.requests().first();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.header("x-auth-session"), "session-abc");
        EXPECT_EQ(sent.field("grandma_id"), "9007199254740993") << c.locale;
        EXPECT_EQ(sent.hasField("language_code"), c.languageCode.has_value()) << c.locale;
        if (c.languageCode) {
            EXPECT_EQ(sent.field("language_code"), *c.languageCode) << c.locale;
        }
        // Counting the fields also catches ones that nobody asked for: two with a language, one
        // without.
        EXPECT_EQ(sent.form.size(), c.languageCode ? 2 : 1) << c.locale;
    }
}

TEST(GetUsageResponse, DecodesWhatTheServerSends)
{
    // Includes a member the record does not know, which is ignored, and a clock entry without a
    // media key.
    const auto full = decode(R"({"user_id":7,"total_current_usage":3660,"total_past_usage":0,
        "top_apps":[{"app_name":"Photos","seconds":5400,"media_key":"k1"},{"app_name":"Clock","seconds":0}],
        "daily_usage":[{"day":"2026-12-01","clicks":120},{"day":"not a day","clicks":-1}],"other":true})");
    ASSERT_TRUE(full) << full.error().description().toStdString();
    const Usage &usage = full.value().usage;
    EXPECT_EQ(usage.userID, 7);
    EXPECT_EQ(usage.totalCurrentUsage, 3660);
    EXPECT_EQ(usage.totalPastUsage, 0);
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ(usage.topApps, (QList<TopApps>{{"Photos", 5400, QStringLiteral("k1")}, {"Clock", 0, std::nullopt}}));
    EXPECT_EQ(usage.dailyUsage, (QList<DailyUsage>{{"2026-12-01", 120}, {"not a day", -1}}))
        << "days are not checked here";

    // Absent and null lists are none; an empty one is an empty list. The camel-case spelling fills the id too.
    const struct {
        // Spliced in after a complete member, so a non-empty text has to begin with its own comma.
        const char *lists;
        bool hasLists;
    } lists[] = {
        {"", false}, {R"(,"top_apps":null,"daily_usage":null)", false}, {R"(,"topApps":[],"dailyUsage":[])", true}};
    for (const auto &c : lists) {
        // Mixes both spellings in one reply: "userId" and "totalCurrentUsage" beside
        // "total_past_usage". The joined text is a temporary that lives until decode has returned,
        // so the pointer stays valid.
        const auto decoded = decode(
            (QByteArray(R"({"userId":8,"totalCurrentUsage":1,"total_past_usage":2)") + c.lists + "}").constData());
        ASSERT_TRUE(decoded) << c.lists;
        EXPECT_EQ(decoded.value().usage.userID, 8);
        EXPECT_EQ(decoded.value().usage.topApps.has_value(), c.hasLists) << c.lists;
        EXPECT_EQ(decoded.value().usage.dailyUsage.has_value(), c.hasLists) << c.lists;
        if (c.hasLists) {
            EXPECT_TRUE(decoded.value().usage.topApps->isEmpty());
        }
    }
}

TEST(GetUsageResponse, ABrokenPartFailsTheWholeReplyAndSaysWhere)
{
    // The path uses the camel-case name even where the reply uses snake case. An absent, a null
    // and a text id all end at the same path. The lists may be left out altogether, but one
    // incomplete element in them fails the reply, with its index in the path.
    const struct {
        const char *usage;
        const char *path;
    } cases[] = {
        {R"({"total_current_usage":1,"total_past_usage":2})", "usage.userId"},
        {R"({"user_id":null,"total_current_usage":1,"total_past_usage":2})", "usage.userId"},
        {R"({"user_id":"7","total_current_usage":1,"total_past_usage":2})", "usage.userId"},
        {R"({"user_id":7,"total_current_usage":1.5,"total_past_usage":2})", "usage.totalCurrentUsage"},
        {R"({"user_id":7,"total_current_usage":1,"total_past_usage":2,"top_apps":[{"seconds":3}]})",
         "usage.topApps[0].appName"},
        {R"({"user_id":7,"total_current_usage":1,"total_past_usage":2,"daily_usage":[{"day":"2026-12-01"}]})",
         "usage.dailyUsage[0].clicks"},
        {"[]", "usage"},
    };
    for (const auto &c : cases) {
        const auto decoded = decode(c.usage);
        ASSERT_FALSE(decoded) << c.usage;
        EXPECT_EQ(decoded.error().path(), QString::fromLatin1(c.path)) << c.usage;
    }
    EXPECT_FALSE(JSONDecoder::apiDecoder().decode<GetUsageResponse>(QByteArray(R"({"result":1000})")));
}

TEST(GetUsageResponse, RecordsWriteTheirKeysAndLeaveOutWhatIsAbsent)
{
    // Empty in two places: the media key inside the app, and the whole daily list. Neither may
    // show up in the output, not even as null.
    const Usage usage{3, 10, 20, QList<TopApps>{{"Photos", 60, std::nullopt}}, std::nullopt};
    const auto written = JSONEncoder().encodeValue(usage);
    ASSERT_TRUE(written);
    // Compared as objects, so the order of keys plays no part. The keys written are camel case, a
    // spelling the decoding test above shows to be readable too.
    EXPECT_EQ(written.value().toObject(),
              (QJsonObject{{"userId", 3},
                           {"totalCurrentUsage", 10},
                           {"totalPastUsage", 20},
                           {"topApps", QJsonArray{QJsonObject{{"appName", "Photos"}, {"seconds", 60}}}}}));
}

namespace {
// Collects codes in order of arrival, so an unexpected second call would show as an extra entry.
struct RecordingDelegate : GrandmaGetUsageDelegate {
    QList<qint64> handled;
    void handle(const GrandmaGetUsageError &error) override { handled.append(error.code()); }
};
} // namespace

TEST(GrandmaGetUsageError, ComparesByCodeAndHandsItselfOnAfterTheLog)
{
    EXPECT_TRUE(GrandmaGetUsageError(10001) == GrandmaGetUsageError::grandmaDoesNotExist());
    EXPECT_FALSE(GrandmaGetUsageError(10001) == GrandmaGetUsageError::userNotEditorOrFA());
    EXPECT_EQ(GrandmaGetUsageError::userNotEditorOrFA().code(), 10002);

    RecordingDelegate delegate;
    GrandmaGetUsageError(10002).handle(&delegate);
    GrandmaGetUsageError(10001).handle(static_cast<GrandmaGetUsageDelegate *>(nullptr));
    // Code 10001 is absent because it was handled with a null delegate, which has to be tolerated.
    EXPECT_EQ(delegate.handled, QList<qint64>{10002});
}
