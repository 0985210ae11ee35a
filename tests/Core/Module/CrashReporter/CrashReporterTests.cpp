/*
 * Checks what happens at launch to a crash report left by an earlier run. A crash would end the
 * test program, so a helper process crashes instead and leaves its report on disk. The fixture's
 * own crash handler looks at that place, while the reporter's handling passes any report text to a
 * callback that collects it.
 */
#include "Core/Module/CrashReporter/CrashReporter.h"

#include "Platform/Services/CrashHandler.h"
#include "tests/support/CrashingChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    // Looks at the same place as the reporter: the default configuration in this program's data folder.
    Platform::CrashHandler probe;
    QStringList sent;

    // A report on disk outlives the test that caused it, so each test starts by removing it.
    void SetUp() override { probe.purgePendingReport(); }

    void handle()
    {
        CrashReporter::handle([this](const QString &report) { sent.append(report); });
    }

    // True only if the helper died of a signal; its ordinary exits, such as for a handler that was
    // not enabled, do not count.
    static bool crashChild(const char *mode)
    {
        return TestCrashes::diesOfSignal(QStringLiteral(CRASH_REPORTER_HELPER), {QString::fromLatin1(mode)});
    }
};

struct CrashCase {
    const char *mode;
    const char *signalName;
    const char *function;
};

// GoogleTest finds this by argument type and prints the mode instead of the raw bytes of the
// struct.
void PrintTo(const CrashCase &c, std::ostream *os)
{
    *os << c.mode;
}

class CrashReporterCrashTest : public CrashReporterTest, public ::testing::WithParamInterface<CrashCase> { };

} // namespace

TEST_F(CrashReporterTest, NoPendingReportSendsNothing)
{
    testing::internal::CaptureStdout();
    handle();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The crash of an earlier run is sent once at the next launch as crash-log text and is gone after that, whatever
// became of the sending.
TEST_P(CrashReporterCrashTest, EarlierCrashIsSentOnceAndPurged)
{
    const CrashCase c = GetParam();
    ASSERT_TRUE(crashChild(c.mode));
    ASSERT_TRUE(probe.hasPendingReport());

    handle();
    ASSERT_EQ(sent.size(), 1);
    const QString &report = sent.first();
    EXPECT_TRUE(report.contains(QStringLiteral("Exception Type:  %1").arg(QString::fromLatin1(c.signalName))))
        << report.toStdString();
    // Frame 0 must directly follow the heading of the crashed thread.
    EXPECT_TRUE(report.contains(QStringLiteral("Crashed:\n0   "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromLatin1(c.function))) << report.toStdString();
    EXPECT_FALSE(probe.hasPendingReport());

    // A second launch finds nothing more to send.
    handle();
    EXPECT_EQ(sent.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashReporterCrashTest,
                         ::testing::Values(CrashCase{"segv", "SIGSEGV", "crashBySegv"},
                                           CrashCase{"abort", "SIGABRT", "crashByAbort"}),
                         [](const auto &info) { return std::string(info.param.mode); });

TEST_F(CrashReporterTest, MalformedReportIsPurgedAndLoggedNotSent)
{
    // The folder may not exist before a first crash, and opening the file would then fail.
    QDir().mkpath(QFileInfo(probe.pendingReportPath()).path());
    QFile file(probe.pendingReportPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a report");
    file.close();

    testing::internal::CaptureStdout();
    handle();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(probe.hasPendingReport());
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(out.rfind("Log.Error<CrashReporter:", 0), 0u) << out;
    EXPECT_NE(out.find("malformed"), std::string::npos) << out;
}
