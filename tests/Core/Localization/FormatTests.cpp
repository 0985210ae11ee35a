/*
 * Pins down the format language of the texts. formatSignature reduces a format to one letter per
 * argument, "@" for a text, "d" for a whole number and "f" for a decimal, or gives no value when
 * the format is malformed. fillFormat puts arguments into a format for a given locale and gives no
 * value when they do not match its directives. The first part runs a table of formats through the
 * signature reader; the rest checks filling, refusal, number style and text direction.
 */
#include "Core/Localization/Format.h"

#include <gtest/gtest.h>

#include <QLocale>

using LocalizedString::fillFormat;
using LocalizedString::FormatArgument;
using LocalizedString::formatSignature;

namespace {

struct SignatureCase {
    const char *format;
    const char *signature; // nullptr: malformed
};

// googletest finds this overload by argument type when it prints a parameter; without it a failing
// case would be shown as the raw bytes of the struct.
void PrintTo(const SignatureCase &c, std::ostream *os)
{
    *os << c.format;
}

class FormatSignatureTest : public ::testing::TestWithParam<SignatureCase> { };

TEST_P(FormatSignatureTest, ReadsTheDirectivesTheCatalogueUses)
{
    const SignatureCase &c = GetParam();
    const auto signature = formatSignature(QString::fromUtf8(c.format));
    if (c.signature == nullptr) {
        // The streamed part is evaluated only when the check fails, which is when the signature
        // holds a value, so the dereference is valid there.
        EXPECT_FALSE(signature.has_value()) << c.format << " gave " << signature->toStdString();
    } else {
        // Stops this case before the next line dereferences an empty optional.
        ASSERT_TRUE(signature.has_value()) << c.format;
        EXPECT_EQ(signature->toStdString(), c.signature) << c.format;
    }
}

// Letters follow argument position, not reading order: "%2$@ before %1$d" gives "d@". Repeating a
// position with the same type adds no letter, while "%1$@ %1$d" is refused for its two types. A
// skipped position ("%2$@ only") and a mix of numbered and unnumbered directives ("%1$@ %@") are
// refused too. A bare "%1" counts as a whole number. Cases are named by index because the formats
// contain characters that test names may not hold.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatSignatureTest,
    ::testing::Values(SignatureCase{"plain text", ""}, SignatureCase{"100%% sure", ""}, SignatureCase{"Hi %@,", "@"},
                      SignatureCase{"%1$@ %2$@", "@@"}, SignatureCase{"%2$@ before %1$d", "d@"},
                      SignatureCase{"%1$@ and %1$@ again", "@"}, SignatureCase{"%ld days ago", "d"},
                      SignatureCase{"%lld", "d"}, SignatureCase{"+ %i more", "d"}, SignatureCase{"%d of %d", "dd"},
                      SignatureCase{"%.0f°C", "f"}, SignatureCase{"%.1f hrs", "f"}, SignatureCase{"%f", "f"},
                      SignatureCase{"%s", nullptr}, SignatureCase{"100%", nullptr}, SignatureCase{"%", nullptr},
                      SignatureCase{"%5d", nullptr}, SignatureCase{"%.f", nullptr}, SignatureCase{"%0$@", nullptr},
                      SignatureCase{"%1$@ %@", nullptr}, SignatureCase{"%@ %2$@", nullptr},
                      SignatureCase{"%1$@ %1$d", nullptr}, SignatureCase{"%2$@ only", nullptr},
                      SignatureCase{"%n", nullptr}, SignatureCase{"%lf", nullptr}, SignatureCase{"%1$", nullptr},
                      SignatureCase{"%1 Photos", "d"}, SignatureCase{"Uploading media %1 of %2", "dd"},
                      SignatureCase{"%2 before %1$d", "dd"}, SignatureCase{"%1 and %@", nullptr}),
    [](const ::testing::TestParamInfo<SignatureCase> &info) { return "Case" + std::to_string(info.index); });

// Turns a refusal into the visible text "<malformed>", so a test comparing strings fails with a
// readable difference. The C locale is the default for tests where number style does not matter.
QString fill(const char *format, std::vector<FormatArgument> arguments, const QLocale &locale = QLocale::c())
{
    return fillFormat(QString::fromUtf8(format), arguments, locale).value_or(QStringLiteral("<malformed>"));
}

TEST(FillFormat, FillsTextsInOrderOrByPosition)
{
    EXPECT_EQ(fill("Hi %@,", {QStringLiteral("Ann")}), QStringLiteral("Hi Ann,"));
    // A null text fills as nothing, and the space that belongs to the format stays.
    EXPECT_EQ(fill("%1$@ %2$@", {QStringLiteral("Ann"), QString()}), QStringLiteral("Ann "));
    EXPECT_EQ(fill("%2$@ then %1$@", {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("b then a"));
    EXPECT_EQ(fill("%1$@/%1$@", {QStringLiteral("x")}), QStringLiteral("x/x"));
    EXPECT_EQ(fill("100%% of %@", {QStringLiteral("it")}), QStringLiteral("100% of it"));
    // Bare numbers are positions as well: 3 is argument 1 and 12 is argument 2, so "%2 of %1"
    // reads "12 of 3".
    EXPECT_EQ(fill("Uploading media %2 of %1", {3, 12}), QStringLiteral("Uploading media 12 of 3"));
}

TEST(FillFormat, NeverReadsAnArgumentAsAFormat)
{
    // The first argument itself looks like a format. If filled text were scanned again, "x" could
    // land inside it and "%%" would shrink to "%".
    EXPECT_EQ(fill("%@ and %@", {QStringLiteral("%@ %d %%"), QStringLiteral("x")}), QStringLiteral("%@ %d %% and x"));
}

// No conversion between types takes place: a text is refused for "%d", a whole number for "%@" and
// also for "%.1f". Too few and too many arguments are refused alike.
TEST(FillFormat, RefusesArgumentsThatDoNotMatchTheDirectives)
{
    EXPECT_FALSE(fillFormat(QStringLiteral("%d"), {QStringLiteral("1")}, QLocale::c()));
    EXPECT_FALSE(fillFormat(QStringLiteral("%@"), {FormatArgument(1)}, QLocale::c()));
    EXPECT_FALSE(fillFormat(QStringLiteral("%@ %@"), {QStringLiteral("a")}, QLocale::c()));
    EXPECT_FALSE(fillFormat(QStringLiteral("%@"), {QStringLiteral("a"), QStringLiteral("b")}, QLocale::c()));
    EXPECT_FALSE(fillFormat(QStringLiteral("%.1f"), {FormatArgument(1)}, QLocale::c()));
    EXPECT_FALSE(fillFormat(QStringLiteral("%s"), {QStringLiteral("a")}, QLocale::c()));
}

TEST(FillFormat, WritesNumbersInTheLocaleWithoutGrouping)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale egyptian(QLocale::Arabic, QLocale::Egypt);

    EXPECT_EQ(fill("%ld days", {FormatArgument(1234567)}, english), QStringLiteral("1234567 days"));
    EXPECT_EQ(fill("%d", {FormatArgument(-5)}, english), QStringLiteral("-5"));
    // The largest signed 64-bit value, which would be cut off if the argument passed through a
    // narrower type.
    EXPECT_EQ(fill("%ld", {FormatArgument(9223372036854775807LL)}, english), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(fill("%d Schritte", {FormatArgument(12000)}, german), QStringLiteral("12000 Schritte"));
    EXPECT_EQ(fill("%d", {FormatArgument(5)}, egyptian), egyptian.toString(5));
    // Guards the line above: if this locale wrote 5 with the plain digit, that line would pass
    // without showing that the locale was used.
    EXPECT_NE(egyptian.toString(5), QStringLiteral("5"));

    EXPECT_EQ(fill("%.1f hrs", {FormatArgument(7.46)}, english), QStringLiteral("7.5 hrs"));
    EXPECT_EQ(fill("%.1f hrs", {FormatArgument(7.46)}, german), QStringLiteral("7,5 hrs"));
    // With grouping, German would write "1.234,0"; only the decimal comma may come from the
    // locale.
    EXPECT_EQ(fill("%.1f", {FormatArgument(1234.0)}, german), QStringLiteral("1234,0"));
    EXPECT_EQ(fill("%.0f°C", {FormatArgument(21.6)}, english), QString::fromUtf8("22°C"));
    EXPECT_EQ(fill("%.0f°C", {FormatArgument(-3.2)}, english), QString::fromUtf8("-3°C"));
}

// A name written right to left at the start of an English sentence (or a Latin name at the start of a Hebrew one)
// would turn the whole line around ("...on your post" with the full stop in front); such a name is set apart with
// the first-strong isolate and its closing mark, so the sentence keeps the direction of its own words.
TEST(FillFormat, SetsApartTextsWrittenTheOtherWayFromTheSentence)
{
    // Both marks are invisible when displayed, so naming them keeps the expected texts below
    // readable.
    const QString isolate = QStringLiteral("\u2068");
    const QString closing = QStringLiteral("\u2069");
    const QString arabic = QStringLiteral("محمد العلي");
    const QString hebrew = QStringLiteral("דוד כהן");
    struct Case {
        const char *format;
        std::vector<FormatArgument> arguments;
        QString expected;
    };
    // The choice is made for each argument: next to the isolated Hebrew name, "Ann" stays bare in
    // the same sentence. "Ann " followed by Arabic is isolated in an English sentence although it
    // starts with Latin letters, so looking at the first letter alone would not be enough.
    const Case cases[] = {
        {"%1$@ has commented on your post.", {arabic}, isolate + arabic + closing + " has commented on your post."},
        {"%1$@ also commented on %2$@'s post.",
         {hebrew, QStringLiteral("Ann")},
         isolate + hebrew + closing + " also commented on Ann's post."},
        {"Hi %@,", {QStringLiteral("Ann ") + arabic}, "Hi " + isolate + "Ann " + arabic + closing + ","},
        {"%1$@ has commented on your post.", {QStringLiteral("Ann Lind")}, "Ann Lind has commented on your post."},
        // A format without words of its own has no direction to keep: a name's parts stay one run.
        {"%1$@ %2$@", {QStringLiteral("محمد"), QStringLiteral("العلي")}, arabic},
        {"%1$@ הגיב לפוסט שלך.", {QStringLiteral("Ann")}, isolate + "Ann" + closing + " הגיב לפוסט שלך."},
        {"%1$@ הגיב לפוסט שלך.", {hebrew}, hebrew + " הגיב לפוסט שלך."},
        {"%ld days ago", {FormatArgument(3)}, "3 days ago"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fill(c.format, c.arguments), c.expected) << c.format;
}

} // namespace
