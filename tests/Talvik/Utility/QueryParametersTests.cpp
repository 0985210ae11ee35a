/*
 * Checks how URLExt::queryParameters turns a URL's query into a hash of decoded keys and values,
 * with one table row per rule.
 */
#include "Talvik/Utility/URLExt.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

struct QueryCase {
    const char *what;
    const char *url;
    QHash<QString, QString> expected;
};

class QueryParametersTest : public ::testing::TestWithParam<QueryCase> { };

TEST_P(QueryParametersTest, SplitsAtTheFirstEqualsSignAndDecodes)
{
    // The text in what goes into the failure message, since the test names are only numbers.
    const QueryCase &c = GetParam();
    EXPECT_EQ(URLExt::queryParameters(QUrl(QString::fromUtf8(c.url))), c.expected) << c.what;
}

// A piece without an equals sign is dropped, while "b=" keeps an empty value and "=x" an empty
// key; "d=2=3" splits once, into d and "2=3". Splitting comes before decoding, so %26 and %3D end
// up inside the value. The names use the index because gtest does not allow blanks in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryParametersTest,
    ::testing::Values(
        QueryCase{"no query", "https://login.lorvane.net/auth", {}},
        QueryCase{"empty query", "https://login.lorvane.net/auth?", {}},
        QueryCase{
            "mixed pieces", "lorvane://auth?a=1&b=&c&=x&&d=2=3&", {{"a", "1"}, {"b", ""}, {"", "x"}, {"d", "2=3"}}},
        QueryCase{"padded token keeps its padding",
                  "lorvane://auth?token=dGFsdmlrLXNlc3Npb24==&user=42",
                  {{"token", "dGFsdmlrLXNlc3Npb24=="}, {"user", "42"}}},
        QueryCase{"escaped padding and slash are decoded",
                  "https://invite.lorvane.net/i?token=ab%2Fcd%2B%3D%3D",
                  {{"token", "ab/cd+=="}}},
        QueryCase{"escaped delimiters stay inside the value",
                  "lorvane://auth?next=%2Ffeed%3Fa%3D1%26b%3D2&x=1",
                  {{"next", "/feed?a=1&b=2"}, {"x", "1"}}},
        QueryCase{"blank and UTF-8 escapes", "lorvane://auth?name=Ana%20M%C3%BCller", {{"name", "Ana Müller"}}},
        QueryCase{"a plus stays a plus", "lorvane://auth?token=a+b", {{"token", "a+b"}}},
        QueryCase{"escaped key", "lorvane://auth?invite%5Ftoken=t", {{"invite_token", "t"}}},
        QueryCase{"a repeated key keeps its first value", "lorvane://auth?a=1&a=2", {{"a", "1"}}}),
    [](const auto &info) { return std::to_string(info.index); });

} // namespace
