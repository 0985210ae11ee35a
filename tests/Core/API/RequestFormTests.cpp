/*
 * Pins the exact text a request carries: form bodies, query strings, the user agent, the device
 * token, and the codes and wording of API errors. Most tests feed fixed input to one function and
 * compare the result with a literal. The test of the current device context instead replaces the
 * process-wide clock, device identifier and random source, then builds the token it expects from
 * the same values. Those three replacements outlive a test unless they are reset, so that test
 * must put them back before it ends.
 */
#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/API/Encoding/QueryString.h"
#include "Core/API/Error/APIResultError.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Random.h"
#include "Platform/Network/RequestError.h"
#include "Shared/EnvConfig.h"
#include "Shared/HttpConfig.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(FormEncoding, BodyTextIsExact)
{
    Platform::Parameters parameters;
    parameters.insert("phone", "+49 170 1234");
    parameters.insert("tricky", "a&b=c%d/é");
    parameters.insert("caption", QVariant());
    parameters.insert("count", 42);
    // This is 2^53 + 1, which a double cannot hold: a detour through floating point would send
    // 9007199254740992.
    parameters.insert("id", qint64(9007199254740993LL));
    parameters.insert("ratio", 0.1);
    parameters.insert("flag", true);
    parameters.insert("safe", "AZaz09*-._~");
    const auto body = FormEncoding::body(parameters);
    ASSERT_TRUE(body);
    // Fields come out sorted by key, and the null caption is left out altogether. A blank becomes
    // "+", so a typed plus must become %2B; "*", "-", "." and "_" stay as they are while "~" is
    // escaped, and é is escaped as its two UTF-8 bytes.
    EXPECT_EQ(body.value(), QByteArray("count=42&flag=1&id=9007199254740993&phone=%2B49+170+1234&ratio=0.1"
                                       "&safe=AZaz09*-._%7E&tricky=a%26b%3Dc%25d%2F%C3%A9"));

    EXPECT_EQ(FormEncoding::body({}).value(), QByteArray());
    // A list has no form encoding here: the whole body fails, and the error names the offending
    // key so the caller can find it.
    const auto list = FormEncoding::body({{"posts", QVariantList{1, 2}}});
    ASSERT_FALSE(list);
    EXPECT_TRUE(list.error().contains("posts"));
}

TEST(FormEncoding, SetsTheOnlyContentTypeAndLeavesTheURLAlone)
{
    auto request =
        Platform::URLRequest::make(QUrl("https://api.example.net/feed/recent?keep=1"), Platform::HTTPMethod::post, {});
    ASSERT_TRUE(request);
    const auto withFields = FormEncoding().encode(request.value(), Platform::Parameters{{"a", "b"}});
    ASSERT_TRUE(withFields);
    EXPECT_EQ(withFields.value().header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(withFields.value().body, QByteArray("a=b"));
    EXPECT_EQ(withFields.value().url.query(), "keep=1");

    // Absent fields still set the content type, but the request must not be marked as having a
    // body.
    const auto absent = FormEncoding().encode(request.value(), std::nullopt);
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent.value().header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(absent.value().hasBody);
}

TEST(QueryString, SortsAndEncodesByRfc3986)
{
    // Unlike the form body, a blank becomes %20 here, "~" stays and "*" is escaped. Sorting is by
    // character code, so "B" (0x42) comes before "a" (0x61).
    const std::pair<QMap<QString, QVariant>, QString> cases[] = {
        {{{"size", "720w.jpg"}, {"session", "a+b/c=d"}, {"media_key", "k 1"}},
         "media_key=k%201&session=a%2Bb%2Fc%3Dd&size=720w.jpg"},
        {{{"x", "ë-._~!*'()"}}, "x=%C3%AB-._~%21%2A%27%28%29"},
        {{{"a", 1}, {"B", 2}}, "B=2&a=1"},
        {{}, ""},
    };
    for (const auto &[parameters, expected] : cases)
        EXPECT_EQ(DictionaryExt::buildRfc3986QueryString(parameters), expected);
}

TEST(HttpConfig, UserAgentText)
{
    EXPECT_EQ(HttpConfig::userAgent("qtnetwork", "localbuild", "16.4", "lorvane.net"),
              "talvik/localbuild ios/16.4 qtnetwork (lorvane.net)");
    // An empty first argument leaves its place empty, hence the two blanks before the bracket.
    EXPECT_EQ(HttpConfig::userAgent("", "1.2", "6.1", "d.example"), "talvik/1.2 ios/6.1  (d.example)");
    // The short form fills in the remaining values itself, so only the end of the text is
    // compared.
    EXPECT_TRUE(HttpConfig::userAgent("urlrequest").endsWith(" urlrequest (" + EnvConfig::webDomain() + ")"));
}

TEST(APIDeviceContext, TokenTextIsExact)
{
    APIDeviceContext::TokenInputs inputs;
    inputs.seconds = 1700000000;
    inputs.identifier = "2F6C1C8E-3B0B-4E0F-9C39-0D8A7E2B5A11";
    inputs.nonce = "aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1xY";
    inputs.label = "devlabel-01";
    inputs.constant = QByteArray(64, '0');
    const QString token = APIDeviceContext::buildToken(inputs);
    // After the fixed start come the identifier, the seconds, the nonce and 40 hex digits, joined
    // by underscores. The label and the constant do not appear in the text.
    EXPECT_EQ(token, "#d4_talvik_2F6C1C8E-3B0B-4E0F-9C39-0D8A7E2B5A11_1700000000_aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1xY_"
                     "20a94bd658e08fbf83ece7ceed5473132b33843c");
    // 11 for the fixed start, 36 for the identifier, 10 for the seconds, 32 for the nonce, 40 for
    // the hex digits and 3 underscores between them.
    EXPECT_EQ(token.size(), 132);

    inputs.identifier.clear();
    // An empty identifier keeps its place, which gives two underscores in a row, and the closing
    // hex digits change with it.
    EXPECT_EQ(APIDeviceContext::buildToken(inputs),
              "#d4_talvik__1700000000_aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1xY_8774e01db863ce684c36b4640aabd82f0e128aaa");
}

TEST(APIDeviceContext, CurrentUsesTheClockTheRandomSourceAndTheBuildSecrets)
{
    // The 900 milliseconds must be cut off, not rounded up: the token is expected to carry
    // 1700000000.
    Platform::DateFormatEnvironment::setNow(QDateTime::fromMSecsSinceEpoch(1700000000900, Qt::UTC));
    APIEnvironment::setDeviceIdentifierSource([] { return std::optional<QString>("DEVICE"); });
    // The draws walk the alphabet: digits from 1, then a-z, then A-Z.
    std::uint32_t draw = 0;
    // The source holds a reference to the local counter, so it must be unset before this test
    // returns. The checks here are EXPECTs, which do not leave early and skip the resets.
    Platform::Random::setSource([&](std::uint32_t bound) {
        EXPECT_EQ(bound, 62u);
        return draw++ % bound;
    });
    const QString token = APIDeviceContext::current()->token();
    // Draws 0 to 31 in alphabet order: 0 gives "1", 9 gives "0", 10 gives "a" and 31 gives "v".
    const QString nonce = "1234567890abcdefghijklmnopqrstuv";
    APIDeviceContext::TokenInputs expected{1700000000, "DEVICE", nonce, EnvConfig::deviceSessionLabel(),
                                           EnvConfig::deviceSessionConstant()};
    EXPECT_EQ(token, APIDeviceContext::buildToken(expected));
    EXPECT_NE(APIDeviceContext::current()->token(), token) << "a new nonce at every read";

    // The clock and the identifier are still replaced, so the pattern can name both while the
    // nonce is left open.
    Platform::Random::setSource({});
    const QString a = APIDeviceContext::current()->token(), b = APIDeviceContext::current()->token();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QRegularExpression("^#d4_talvik_DEVICE_1700000000_[0-9a-zA-Z]{32}_[0-9a-f]{40}$").match(a).hasMatch());
    Platform::DateFormatEnvironment::setNow(std::nullopt);
    APIEnvironment::setDeviceIdentifierSource({});
}

namespace {

struct FeedRecentError : APIResultErrorNonDelegatable<FeedRecentError> {
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
};

} // namespace

TEST(APIResultError, EqualityIsByCodeAcrossTypes)
{
    EXPECT_TRUE(DefaultAPIResultError(1001) == DefaultAPIResultError::notAuthorized());
    EXPECT_FALSE(DefaultAPIResultError(1002) == DefaultAPIResultError::notAuthorized());
    // Binding to a const reference keeps the temporary alive to the end of the test, and lets the
    // comparison run through the base type in both directions.
    const APIResultErrorCodable &general = DefaultAPIResultError(1001);
    EXPECT_TRUE(FeedRecentError(1001) == general);
    EXPECT_TRUE(general == FeedRecentError(1001));
    EXPECT_FALSE(FeedRecentError(1001) == Platform::RequestError::encodingFailure("x"));
    // Codes are kept as given, also zero and negative ones.
    for (qint64 code : {0LL, -5LL, 1000LL})
        EXPECT_EQ(FeedRecentError(code).code(), code);
    // The wording carries the code but not the name of the error type.
    EXPECT_EQ(FeedRecentError(1030).localizedDescription(), "Talvik APIResultError 1030");
    EXPECT_EQ(FeedRecentError::invalidClient().code(), 1030);
    EXPECT_EQ(FeedRecentError::requiredParameter().code(), 1010);
    EXPECT_EQ(FeedRecentError::incorrectAuthorization().code(), 1002);
}
