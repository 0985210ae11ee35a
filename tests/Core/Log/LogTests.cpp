/*
 * Checks how log messages become prefixed lines and which levels reach standard output. The
 * parameterized cases call the formatter directly, while the LogTest cases run real log calls
 * inside capture() and compare what was printed. Because the prefix holds the caller's file and
 * line, some expectations depend on the name and layout of this source.
 */
#include "Core/Log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts to the type of FormatCase::expected, so that whole lists can be compared in one check.
std::vector<std::string> asStrings(const QList<QByteArray> &lines)
{
    std::vector<std::string> out;
    for (const QByteArray &line : lines)
        out.push_back(line.toStdString());
    return out;
}

// One row of the formatter test. An absent text differs from an empty one: the first prints "nil",
// the second leaves nothing after the prefix. The label becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct FormatCase {
    const char *label;
    std::optional<QString> text;
    QString file;
    int line;
    std::vector<std::string> expected;
};

class LogFormatTest : public ::testing::TestWithParam<FormatCase> { };

TEST_P(LogFormatTest, BuildsPrefixedLines)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(asStrings(LogFormat::lines(LogType::warning(), c.text, c.file, c.line)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFormatTest,
    ::testing::Values(
        FormatCase{"path",
                   QStringLiteral("Unrecognized notification subject"),
                   QStringLiteral("/src/Talvik/Push/PushNotificationsReceivable.cpp"),
                   73,
                   {"Log.Warning<PushNotificationsReceivable:73>: Unrecognized notification subject"}},
        FormatCase{"noText", std::nullopt, QStringLiteral("A.cpp"), 1, {"Log.Warning<A:1>: nil"}},
        FormatCase{"emptyText", QString(), QStringLiteral("A.cpp"), 1, {"Log.Warning<A:1>: "}},
        FormatCase{
            "twoLines", QStringLiteral("one\ntwo"), QStringLiteral("A.cpp"), 2, {"Log.Warning<A:2>: one", "two"}},
        FormatCase{
            "trailingLineFeed", QStringLiteral("one\n"), QStringLiteral("A.cpp"), 3, {"Log.Warning<A:3>: one", ""}},
        FormatCase{"noSlash", QStringLiteral("x"), QStringLiteral("Plain"), 4, {"Log.Warning<Plain:4>: x"}},
        FormatCase{"emptyFile", QStringLiteral("x"), QString(), 5, {"Log.Warning<:5>: x"}},
        FormatCase{
            "extensionTwice", QStringLiteral("x"), QStringLiteral("dir/Twice.cpp.cpp"), 6, {"Log.Warning<Twice:6>: x"}},
        FormatCase{"header", QStringLiteral("x"), QStringLiteral("dir/Inline.h"), 7, {"Log.Warning<Inline:7>: x"}},
        FormatCase{"trailingSlash", QStringLiteral("x"), QStringLiteral("dir/"), 8, {"Log.Warning<:8>: x"}},
        FormatCase{"unicode", QStringLiteral("Grüße ✓"), QStringLiteral("A.cpp"), 9, {"Log.Warning<A:9>: Grüße ✓"}}),
    [](const auto &info) { return std::string(info.param.label); });

// Returns what the body writes to standard output. Calls must not be nested, since GoogleTest
// allows one capture of the stream at a time.
std::string capture(const std::function<void()> &body)
{
    ::testing::internal::CaptureStdout();
    body();
    return ::testing::internal::GetCapturedStdout();
}

TEST(LogTest, PrintsUpToDebugWithCallerPosition)
{
    // The log call must stay on the very next line: its expected position is computed from here,
    // so even a comment in between would break the check.
    const int line = __LINE__ + 1;
    const std::string out = capture([] { Log::debug(QStringLiteral("shown")); });
    EXPECT_EQ(out, "Log.Debug<LogTests:" + std::to_string(line) + ">: shown\n");
    EXPECT_EQ(capture([] { Log::verbose(QStringLiteral("hidden")); }), "");
}

TEST(LogTest, EveryLevelUpToDebugIsPrinted)
{
    const std::string out = capture([] {
        Log::error(QStringLiteral("e"));
        Log::warning(QStringLiteral("w"));
        Log::normal(QStringLiteral("n"));
        Log::info(QStringLiteral("i"));
        Log::debug(QStringLiteral("d"));
        Log::verbose(QStringLiteral("v"));
    });
    for (const char *name : {"Log.Error<", "Log.Warning<", "Log.Normal<", "Log.Info<", "Log.Debug<"})
        EXPECT_NE(out.find(name), std::string::npos) << name;
    EXPECT_EQ(out.find("Log.Verbose"), std::string::npos);
}

// An error type with nothing but localizedDescription(), the text that the log is expected to
// print.
struct Failure {
    QString localizedDescription() const { return QStringLiteral("The operation couldn't be completed."); }
};

TEST(LogTest, ErrorValueLogsItsDescriptionAndNoneLogsNil)
{
    const std::string out = capture([] {
        Log::error(Failure{});
        Log::error(std::optional<Failure>{});
        Log::error(std::nullopt);
    });
    EXPECT_NE(out.find(">: The operation couldn't be completed.\n"), std::string::npos);
    // Two nil lines: the absent error and the absent text.
    size_t count = 0;
    // Searching again from at + 1 moves past the match just found, so each nil line is counted
    // once.
    for (size_t at = out.find(">: nil\n"); at != std::string::npos; at = out.find(">: nil\n", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

// A log whose level is warning drops less severe messages without printing.
struct QuietLog : Loggable<QuietLog> {
    // The base receives QuietLog as its template argument, which lets it find this level without a
    // virtual call.
    static const LogType &level() { return LogType::warning(); }
};

TEST(LogTest, AdopterLevelFilters)
{
    const std::string out = capture([] {
        QuietLog::log(LogType::warning(), QStringLiteral("kept"), u"Q.cpp", u"f", 1);
        QuietLog::log(LogType::normal(), QStringLiteral("dropped"), u"Q.cpp", u"f", 2);
    });
    // The exact match shows that a message at the limit itself is kept, that the normal one leaves
    // no output at all, and that the function name "f" is not printed.
    EXPECT_EQ(out, "Log.Warning<Q:1>: kept\n");
}

} // namespace
