/*
 * Exercises the string helpers of StringExt: random strings, backend date parsing, durations,
 * substrings by visible character, bold ranges, cleanup and UUIDs. The random tests replace the
 * platform's random source with a recording one, so both the requested bounds and the chosen
 * characters can be checked exactly; a separate test runs without that replacement. The date forms
 * are driven by a table, and the remaining tests compare direct calls with literal results, with
 * much of the weight on limits and refused input.
 */
#include "Core/Extension/StringExt.h"
#include "Platform/Foundation/Random.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <string>

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs);
}

class RandomStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds this fixture's address, so TearDown has to remove it before the fixture
        // is destroyed.
        Platform::Random::setSource([this](std::uint32_t bound) {
            bounds.push_back(bound);
            // The bound was recorded just above, so the first call sees size 1 and takes draws[1];
            // draws[0] comes up when the size reaches a multiple of the list length. The modulo by
            // bound keeps a draw inside the pool, and an empty list picks index 0 throughout.
            return draws.empty() ? 0u : draws[bounds.size() % draws.size()] % bound;
        });
    }
    void TearDown() override { Platform::Random::setSource({}); }
    std::vector<std::uint32_t> bounds;
    std::vector<std::uint32_t> draws;
};

TEST_F(RandomStringTest, PoolIsTheChosenSetsJoinedInOrder)
{
    struct Case {
        std::optional<QList<RandomStringAllow>> allow;
        std::uint32_t bound;
    };
    // No choice and an empty choice both give the full 62 characters: 10 digits and two alphabets
    // of 26. Sets are joined without removing duplicates, so numeric twice gives 20, and the two
    // symbol sets give 11 + 20 = 31.
    const Case cases[] = {
        {std::nullopt, 62},
        {QList<RandomStringAllow>{}, 62},
        {QList<RandomStringAllow>{RandomStringAllow::numeric}, 10},
        {QList<RandomStringAllow>{RandomStringAllow::numeric, RandomStringAllow::numeric}, 20},
        {QList<RandomStringAllow>{RandomStringAllow::symbolicUrl, RandomStringAllow::symbolicStandard}, 31},
    };
    for (const Case &c : cases) {
        // The fixture records across calls, so each case needs an empty list before its three
        // draws.
        bounds.clear();
        EXPECT_EQ(StringExt::random(c.allow, 3).size(), 3);
        EXPECT_EQ(bounds, (std::vector<std::uint32_t>(3, c.bound)));
    }
    bounds.clear();
    EXPECT_EQ(StringExt::random(std::nullopt, 0), QString());
    // A zero length must not ask the source for anything.
    EXPECT_TRUE(bounds.empty());
}

TEST_F(RandomStringTest, DrawsIndexThePool)
{
    // Taken in the order 9, 10, 35, 36, 61, 0. The result shows the pool's layout: digits from 1
    // round to 0, then lower case, then upper case.
    draws = {0, 9, 10, 35, 36, 61};
    // The source is asked once per character; draws are taken from position 1 on.
    EXPECT_EQ(StringExt::random(std::nullopt, 6), QStringLiteral("0azAZ1"));
    // Six bounds are already recorded, so the next sizes are 7 and 8. They pick draws[1] = 19, the
    // 0 ending the second digit set, then draws[0] = 0, the 1 starting the first.
    draws = {0, 19};
    EXPECT_EQ(StringExt::random(QList<RandomStringAllow>{RandomStringAllow::numeric, RandomStringAllow::numeric}, 2),
              QStringLiteral("01"));
}

TEST(RandomStringSystemTest, OnlyPoolCharacters)
{
    const QString digits = StringExt::random(QList<RandomStringAllow>{RandomStringAllow::numeric}, 200);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{200}$")).match(digits).hasMatch());
    const QString nonce = StringExt::random(std::nullopt, 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{32}$")).match(nonce).hasMatch());
}

TEST(RandomStringAllowTest, RawValues)
{
    EXPECT_EQ(fromRawValue<RandomStringAllow>(QStringLiteral("$-_.+!*'(),")), RandomStringAllow::symbolicUrl);
    EXPECT_EQ(rawValue(RandomStringAllow::symbolicStandard).size(), 20);
    // The lookup wants the exact raw text: the same ten digits in another order name no set.
    EXPECT_EQ(fromRawValue<RandomStringAllow>(QStringLiteral("0123456789")), std::nullopt);
    EXPECT_EQ(fromRawValue<RandomStringAllow>(std::optional<QString>()), std::nullopt);
}

struct ApiDateCase {
    const char *label;
    const char *text;
    const char *zone; // nullptr: no zone given
    const char *expectedUtc;
};

class ApiDateTest : public ::testing::TestWithParam<ApiDateCase> { };

TEST_P(ApiDateTest, ReadsTheBackendForms)
{
    const ApiDateCase &c = GetParam();
    // A null zone in the table becomes an absent optional, which is a different case from passing
    // UTC.
    const std::optional<QTimeZone> zone =
        c.zone ? std::optional<QTimeZone>(QTimeZone(QByteArray(c.zone))) : std::nullopt;
    const std::optional<QDateTime> date = StringExt::apiDate(QString::fromUtf8(c.text), zone);
    if (!c.expectedUtc) {
        EXPECT_FALSE(date) << date->toString(Qt::ISODateWithMs).toStdString();
        return;
    }
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, utc(c.expectedUtc));
}

// An offset or Z in the text wins over the zone argument. Without either, the time is read in the
// given zone, or as UTC when there is none: 09:26:53 in Berlin, an hour ahead in mid-March, is
// 08:26:53 UTC. Without a fraction the only numeric offset accepted here is +00:00; +01:00 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, ApiDateTest,
    ::testing::Values(
        ApiDateCase{"day", "2019-03-14", nullptr, "2019-03-14T00:00:00.000Z"},
        ApiDateCase{"dayInZone", "2019-03-14", "Europe/Berlin", "2019-03-13T23:00:00.000Z"},
        ApiDateCase{"full", "2019-03-14T09:26:53.000000+01:00", nullptr, "2019-03-14T08:26:53.000Z"},
        ApiDateCase{"fullIgnoresZone", "2019-03-14T09:26:53.250000-02:00", "Asia/Tokyo", "2019-03-14T11:26:53.250Z"},
        ApiDateCase{"utcSuffix", "2019-03-14T09:26:53+00:00", nullptr, "2019-03-14T09:26:53.000Z"},
        ApiDateCase{"utcSuffixInZone", "2019-03-14T09:26:53+00:00", "Europe/Berlin", "2019-03-14T09:26:53.000Z"},
        ApiDateCase{"noOffset", "2019-03-14T09:26:53", nullptr, "2019-03-14T09:26:53.000Z"},
        ApiDateCase{"noOffsetInZone", "2019-03-14T09:26:53", "Europe/Berlin", "2019-03-14T08:26:53.000Z"},
        ApiDateCase{"zuluInZone", "2019-03-14T09:26:53Z", "Europe/Berlin", "2019-03-14T09:26:53.000Z"},
        ApiDateCase{"zuluWithFraction", "2019-03-14T09:26:53.250000Z", "Asia/Tokyo", "2019-03-14T09:26:53.250Z"},
        ApiDateCase{"slashes", "2019/03/14", nullptr, nullptr},
        ApiDateCase{"otherOffsetNoFraction", "2019-03-14T09:26:53+01:00", nullptr, nullptr},
        ApiDateCase{"invalidDay", "2019-02-29", nullptr, nullptr},
        ApiDateCase{"trailingJunk", "2019-03-14T09:26:53+00:00Z", nullptr, nullptr},
        ApiDateCase{"empty", "", nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.label); });

// Fractions of a second are cut, and negative or NaN input gives zero. Minutes do not roll over
// into hours, so 6000 seconds reads 100:00. The arguments vary in type on purpose of coverage:
// float, double, int and a 64-bit integer.
TEST(DurationTest, MinutesAndSeconds)
{
    EXPECT_EQ(StringExt::fromTime(-3.5f), QStringLiteral("00:00"));
    EXPECT_EQ(StringExt::fromTime(std::numeric_limits<float>::quiet_NaN()), QStringLiteral("00:00"));
    EXPECT_EQ(StringExt::fromTime(59.9f), QStringLiteral("00:59"));
    EXPECT_EQ(StringExt::fromTime(3599.0), QStringLiteral("59:59"));
    EXPECT_EQ(StringExt::fromTime(5), QStringLiteral("00:05"));
    EXPECT_EQ(StringExt::fromTime(65), QStringLiteral("01:05"));
    EXPECT_EQ(StringExt::fromTime(3600), QStringLiteral("60:00"));
    EXPECT_EQ(StringExt::fromTime(std::int64_t{6000}), QStringLiteral("100:00"));
}

TEST(SubstringTest, ByCharacterPosition)
{
    const QString seven = QStringLiteral("abcdefg");
    EXPECT_EQ(StringExt::substring(seven, 6, 1), QStringLiteral("g"));
    // Starting right at the end is allowed for length 0 and gives an empty string, which is
    // distinct from the nullopt returned once the range runs past the end.
    EXPECT_EQ(StringExt::substring(seven, 7, 0), QString());
    EXPECT_EQ(StringExt::substring(seven, 7, 1), std::nullopt);
    EXPECT_EQ(StringExt::substring(seven, 8, 0), std::nullopt);
    EXPECT_EQ(StringExt::substring(seven, 0, 7), seven);
    // A letter with a combining accent and an emoji each count as one character.
    const QString mixed = QStringLiteral("ae\u0301\U0001F600b");
    // In UTF-16 this text has six units but four characters: the accent and the emoji's second
    // half are not counted on their own.
    EXPECT_EQ(StringExt::substring(mixed, 1, 1), QStringLiteral("e\u0301"));
    EXPECT_EQ(StringExt::substring(mixed, 2, 2), QStringLiteral("\U0001F600b"));
    EXPECT_EQ(StringExt::substring(mixed, 4, 1), std::nullopt);
}

TEST(BoldWordTest, FirstOccurrenceOnly)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    const auto text =
        StringExt::boldWord(QStringLiteral("Play chess, then chess again"), QStringLiteral("chess"), font);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string, QStringLiteral("Play chess, then chess again"));
    // Guards the indexing below; a second range would mean the later "chess" at position 17 was
    // marked too.
    ASSERT_EQ(text->fonts.size(), 1);
    EXPECT_EQ(text->fonts[0].start, 5);
    EXPECT_EQ(text->fonts[0].length, 5);
    EXPECT_EQ(text->fonts[0].font, font);
    // Matching is case-sensitive, and an empty word yields no result instead of an empty range.
    EXPECT_FALSE(StringExt::boldWord(QStringLiteral("Play chess"), QStringLiteral("Chess"), font));
    EXPECT_FALSE(StringExt::boldWord(QStringLiteral("Play chess"), QString(), font));
}

TEST(StringFormsTest, AlphanumericTrimAndRepeat)
{
    EXPECT_EQ(StringExt::alphanumeric(QStringLiteral("A1-B2/c3")), QStringLiteral("a1b2c3"));
    // Letters outside ASCII are kept and lowered, while the underscore, the blank and the emoji
    // are dropped.
    EXPECT_EQ(StringExt::alphanumeric(QStringLiteral("Ünï çødé_9 \U0001F4F7")), QStringLiteral("ünïçødé9"));
    EXPECT_EQ(StringExt::alphanumeric(QStringLiteral("ACF23E1B-4C2D/L0/001")), QStringLiteral("acf23e1b4c2dl0001"));

    EXPECT_EQ(StringExt::trim(QStringLiteral(" \t hi there\n\u00a0")), QStringLiteral("hi there"));
    EXPECT_EQ(StringExt::trim(QStringLiteral("   ")), QString());
    // The predicate replaces the whitespace test and is applied to both ends.
    EXPECT_EQ(StringExt::trim(QStringLiteral("xxhixx"), [](char32_t c) { return c == U'x'; }), QStringLiteral("hi"));

    const QString ab = QStringLiteral("ab");
    // The factor counts the copies added to the original, so 2 gives three in a row; zero and
    // negative factors leave the text as it is.
    EXPECT_EQ(ab * 2, QStringLiteral("ababab"));
    EXPECT_EQ(ab * 1, QStringLiteral("abab"));
    EXPECT_EQ(ab * 0, ab);
    EXPECT_EQ(ab * -3, ab);
}

TEST(UuidTest, FreshUpperCaseVersionFour)
{
    const QString a = StringExt::uuid();
    // The fixed 4 is the version digit, and 8, 9, A or B is the variant digit that follows from
    // its two set bits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
            .match(a)
            .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, StringExt::uuid());
}

} // namespace
