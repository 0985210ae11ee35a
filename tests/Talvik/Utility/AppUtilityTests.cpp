/*
 * Pins down the edge cases of small value helpers: a flag that flips once, sequence and
 * string-memory functions, strict number parsing and decimal rounding. The tests share no state,
 * and most are tables or direct calls whose expected values spell out the rule.
 */
#include "Talvik/Utility/NumberExt.h"
#include "Talvik/Utility/SequenceExt.h"
#include "Talvik/Utility/UnilateralBool.h"

#include <gtest/gtest.h>

#include <QList>

#include <list>

namespace {

TEST(UnilateralBoolTest, FlipsOnceAwayFromItsStart)
{
    // activate() returns the value after the flip, so a flag that started as true gives false on
    // the first call and on every later one.
    UnilateralBool loadMore(true);
    EXPECT_FALSE(loadMore.activate());
    EXPECT_FALSE(loadMore.activate());
    EXPECT_TRUE(loadMore == false);
    EXPECT_TRUE(false == loadMore);

    UnilateralBool loaded;
    EXPECT_TRUE(loaded == false);
    loaded.activate();
    EXPECT_TRUE(loaded == true);
    EXPECT_FALSE(loaded == loadMore);
    // Comparison goes by the current value: a flag flipped to true equals a fresh one that starts
    // as true.
    EXPECT_TRUE(loaded == UnilateralBool(true));
}

TEST(SequenceExtTest, FirstAndDeduplicated)
{
    // A std::list has no random access, so first() must get by with plain iteration. Asking for
    // more than there is gives what there is; zero or a negative count gives nothing.
    const std::list<int> one = {4};
    EXPECT_EQ(SequenceExt::first(one, 2), std::vector<int>{4});
    EXPECT_TRUE(SequenceExt::first(one, 0).empty());
    EXPECT_TRUE(SequenceExt::first(one, -1).empty());
    EXPECT_EQ(SequenceExt::first(QList<int>{1, 2, 3}, 2), (std::vector<int>{1, 2}));
    // The first occurrence stays in its place: the second 3 and the second 1 go.
    EXPECT_EQ(SequenceExt::deduplicated(QList<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
}

TEST(SequenceExtTest, ReadsConsecutiveZeroTerminatedStrings)
{
    // The count ends the reading, not an empty string: the third string is the empty one between
    // two zeros, and "last" is left unread. Keep digits from following \0, as they would become
    // part of the octal escape.
    const char memory[] = "en\0caf\xc3\xa9\0\0last";
    EXPECT_EQ(SequenceExt::from(memory, 3), (QStringList{QStringLiteral("en"), QStringLiteral("café"), QString()}));
    EXPECT_TRUE(SequenceExt::from(memory, 0).isEmpty());

    int step = 41;
    StrideableExt::advance(step);
    EXPECT_EQ(step, 42);
}

TEST(NumberExtTest, IntegerOnlyFromDecimalIntegerText)
{
    // The whole text must be an integer that fits: a sign is fine, but a blank, a point or one
    // above the qint64 maximum gives no value, not a wrapped or cut one.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {
        {QStringLiteral("42"), 42},
        {QStringLiteral("-7"), -7},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("4.2"), std::nullopt},
        {QStringLiteral("4 2"), std::nullopt},
        {QStringLiteral(" 42"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(NumberExt::integer(cases[i].first), cases[i].second) << "case " << i;
    EXPECT_EQ(NumberExt::number(std::optional<qint64>()), std::nullopt);
    EXPECT_EQ(NumberExt::number(std::optional<bool>(true)), QVariant(true));
}

TEST(DecimalNumberTest, RoundsHalfAwayFromZeroOnDecimalDigits)
{
    struct Case {
        float value;
        int digits;
        const char *expected;
    };
    // 9.995f is stored as slightly less than 9.995, so rounding the binary value would give 9.99;
    // the expected 10 comes from rounding the decimal digits. A negative digit count rounds left
    // of the point, 1234.5 by -2 to 1200, and trailing zeros are not printed.
    const std::vector<Case> cases = {
        {2.345f, 2, "2.35"},   {-2.345f, 2, "-2.35"}, {2.5f, 0, "3"},   {-2.5f, 0, "-3"},
        {2.344f, 2, "2.34"},   {9.995f, 2, "10"},     {0.004f, 2, "0"}, {0.005f, 2, "0.01"},
        {1234.5f, -2, "1200"}, {7.0f, 3, "7"},        {0.0f, 1, "0"},
    };
    for (const auto &c : cases) {
        const auto decimal = DecimalNumber::from(std::optional<float>(c.value));
        ASSERT_TRUE(decimal.has_value());
        EXPECT_EQ(decimal->round(c.digits).toString(), QString::fromLatin1(c.expected))
            << c.value << " by " << c.digits;
    }
}

TEST(DecimalNumberTest, FromTextOnlyWhenItIsAFloat)
{
    EXPECT_EQ(DecimalNumber::from(QStringLiteral("2.345"))->toString(), QStringLiteral("2.345"));
    EXPECT_EQ(DecimalNumber::from(QStringLiteral("-0.5"))->toDouble(), -0.5);
    EXPECT_EQ(DecimalNumber::from(QStringLiteral("1e3"))->toString(), QStringLiteral("1000"));
    // 1e99 is a well-formed number but beyond the range of a float, so it is refused like the text
    // that is no number.
    for (const QString &bad : {QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("1e99"), QStringLiteral(" 1")})
        EXPECT_EQ(DecimalNumber::from(bad), std::nullopt) << bad.toStdString();
    EXPECT_EQ(DecimalNumber::from(std::optional<float>()), std::nullopt);
}

} // namespace
