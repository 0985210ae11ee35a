/*
 * Crashes a helper process for real and checks the report that a later handler on the same folder
 * finds. The helper enables the handler and dies in the way its mode names; the test process then
 * loads, parses, renders and purges the report as the next launch would. Other tests skip the
 * crash and feed written reports to parse() and render(), or check what happens with no report or
 * no folder. The report file is the only thing the two processes share.
 */
#include "Platform/Services/CrashHandler.h"
#include "tests/support/CrashingChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

namespace {

class CrashHandlerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Not created by the fixture, so in the tests that run the helper, enabling the handler has to
    // make it.
    QString folder() const { return dir.filePath(QStringLiteral("reports")); }

    // Runs the helper and tells whether it died of a signal rather than leaving normally.
    bool runHelper(const char *mode)
    {
        // The arguments are in the order the helper reads them: first the folder, then the mode.
        return TestCrashes::diesOfSignal(QStringLiteral(CRASH_HANDLER_HELPER), {folder(), QString::fromLatin1(mode)});
    }

    // Puts a file where a pending report would lie, with any content. A failed assertion in here
    // leaves only this function, not the test that called it.
    void plant(const QByteArray &data)
    {
        QDir().mkpath(folder());
        QFile file(Platform::CrashHandler(folder()).pendingReportPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
};

// One way to die and what the report must say about it. The function is given by its plain name,
// which is enough because a mangled symbol contains it, as _Z10crashByBusPKc contains crashByBus.
struct CrashCase {
    const char *mode;
    int signal;
    const char *signalName;
    const char *function;
};

// GoogleTest finds this by its name and prints the mode for a failed case, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const CrashCase &c, std::ostream *os)
{
    *os << c.mode;
}

class CrashHandlerCrashTest : public CrashHandlerTest, public ::testing::WithParamInterface<CrashCase> { };

} // namespace

// A real crash of a child process: it dies of the signal as it would without the handler, and leaves a report
// that the next launch finds, parses, renders and purges.
TEST_P(CrashHandlerCrashTest, ChildCrashLeavesAReportForTheNextLaunch)
{
    const CrashCase c = GetParam();
    EXPECT_TRUE(runHelper(c.mode));

    // This handler is never enabled: reading and purging a report must work without that.
    Platform::CrashHandler nextLaunch(folder());
    ASSERT_TRUE(nextLaunch.hasPendingReport());
    QString error;
    const auto data = nextLaunch.loadPendingReportData(&error);
    ASSERT_TRUE(data) << error.toStdString();
    const auto report = Platform::CrashHandler::parse(*data, &error);
    ASSERT_TRUE(report) << error.toStdString() << "\n" << data->constData();

    EXPECT_EQ(report->signal, c.signal);
    EXPECT_EQ(report->signalName, QString::fromLatin1(c.signalName));
    EXPECT_EQ(report->processName, QStringLiteral("crash-helper"));
    EXPECT_EQ(report->version, QStringLiteral("9.9"));
    EXPECT_GT(report->processId, 0);
    // The difference is taken either way, so the report may be up to a minute old or, if the clock
    // was set back, ahead.
    EXPECT_LE(qAbs(report->time.secsTo(QDateTime::currentDateTimeUtc())), 60);
    ASSERT_FALSE(report->backtrace.isEmpty());
    EXPECT_TRUE(report->backtrace.join(QLatin1Char('\n')).contains(QString::fromLatin1(c.function)))
        << data->constData();

    const auto text = Platform::CrashHandler::render(*report);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QString::fromLatin1(c.signalName)));
    // The frames follow their heading directly and are numbered from 0.
    EXPECT_TRUE(text->contains(QStringLiteral("Crashed:\n0   ")));

    EXPECT_TRUE(nextLaunch.purgePendingReport());
    EXPECT_FALSE(nextLaunch.hasPendingReport());
    // After a purge the report is gone for loading too, not just for the pending check.
    EXPECT_FALSE(nextLaunch.loadPendingReportData());
}

INSTANTIATE_TEST_SUITE_P(FatalSignals, CrashHandlerCrashTest,
                         ::testing::Values(CrashCase{"segv", SIGSEGV, "SIGSEGV", "crashBySegv"},
                                           CrashCase{"abort", SIGABRT, "SIGABRT", "crashByAbort"},
                                           CrashCase{"bus", SIGBUS, "SIGBUS", "crashByBus"},
                                           CrashCase{"fpe", SIGFPE, "SIGFPE", "crashByFpe"},
                                           CrashCase{"ill", SIGILL, "SIGILL", "crashByIll"},
                                           // Runs the handler on the alternate stack.
                                           CrashCase{"overflow", SIGSEGV, "SIGSEGV", "crashByOverflow"},
                                           // The same on a worker thread, which needs a stack of its own too.
                                           CrashCase{"worker-overflow", SIGSEGV, "SIGSEGV", "crashByOverflow"}),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "worker-overflow" becomes "worker_overflow".
                             std::string name = info.param.mode;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(CrashHandlerTest, ReportNamesTheCrashedThread)
{
    EXPECT_TRUE(runHelper("thread"));
    Platform::CrashHandler nextLaunch(folder());
    const auto data = nextLaunch.loadPendingReportData();
    ASSERT_TRUE(data);
    const auto report = Platform::CrashHandler::parse(*data);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->threadName, QStringLiteral("crash-worker"));
    // On Linux the main thread's id equals the process id, so different ids show that a worker
    // crashed. The rendered text must then lack the "(main)" mark.
    EXPECT_NE(report->threadId, report->processId);
    const QString text = *Platform::CrashHandler::render(*report);
    EXPECT_TRUE(text.contains(QStringLiteral("crash-worker")));
    EXPECT_FALSE(text.contains(QStringLiteral("(main)")));
}

// Launch enables the handler before it looks for the previous run's report: enabling must leave that report alone.
TEST_F(CrashHandlerTest, EnablingKeepsAnEarlierReport)
{
    EXPECT_TRUE(runHelper("segv"));
    QFile report(Platform::CrashHandler(folder()).pendingReportPath());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray before = report.readAll();
    report.close();

    // "exit" matches none of the helper's crash modes, so it enables the handler on the same
    // folder and returns 0. The report must afterwards be the same byte for byte.
    EXPECT_FALSE(runHelper("exit"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.readAll(), before);
}

TEST_F(CrashHandlerTest, RendersTheFaultAddressOnlyForFaultingInstructions)
{
    // Shared by both reports below; render() is expected to number these two frames 0 and 1.
    const QByteArray frames = "Backtrace:\n/usr/bin/talvik(_Z3runv+0x10)[0x1]\n/lib/libc.so.6(+0x2)[0x2]\n";
    const auto segv = Platform::CrashHandler::parse(
        "talvik-crash-report 1\nSignal: 11 SIGSEGV\nCode: 1\nAddress: 0x0000000000000010\nProcess: talvik\n"
        "Version: 1.0.0\nPID: 40\nThread: 40 talvik\nTime: 1765634000\n"
        + frames);
    ASSERT_TRUE(segv);
    const QString text = *Platform::CrashHandler::render(*segv);
    EXPECT_TRUE(text.contains(QStringLiteral("Process:         talvik [40]\n")));
    // The report holds seconds since the epoch: 1765634000 is 50000 seconds into its day, which is
    // 13:53:20 UTC.
    EXPECT_TRUE(text.contains(QStringLiteral("Date/Time:       2025-12-13 13:53:20 UTC\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exception Type:  SIGSEGV (signal 11)\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exception Codes: SEGV_MAPERR at 0x0000000000000010\n")));
    // Thread 40 is also process 40, hence "(main)". In the second report thread 41 differs from
    // process 40 and gets no mark.
    EXPECT_TRUE(text.contains(QStringLiteral("Crashed Thread:  40 talvik (main)\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Thread 40 Crashed:\n0   /usr/bin/talvik(_Z3runv+0x10)[0x1]\n"
                                             "1   /lib/libc.so.6(+0x2)[0x2]\n")));

    // A report without the process and version lines still parses.
    const auto abort = Platform::CrashHandler::parse(
        "talvik-crash-report 1\nSignal: 6 SIGABRT\nCode: -6\nAddress: 0x00000000000003e8\nPID: 40\n"
        "Thread: 41 worker\nTime: 1765634000\n"
        + frames);
    ASSERT_TRUE(abort);
    const QString abortText = *Platform::CrashHandler::render(*abort);
    // Code -6 means the signal was sent by a call, not raised by a faulting instruction. The
    // address field then overlaps the sender's ids, so 0x3e8 is no address and must not be shown
    // as one.
    EXPECT_TRUE(abortText.contains(QStringLiteral("Exception Codes: SI_TKILL\n")));
    EXPECT_TRUE(abortText.contains(QStringLiteral("Crashed Thread:  41 worker\n")));
}

TEST_F(CrashHandlerTest, MalformedReportsFailToParse)
{
    const QByteArray header = "talvik-crash-report 1\n";
    // Each entry breaks one thing: the first line, the signal, the thread number or the backtrace
    // heading. The last one stands for a report whose writing stopped halfway.
    const std::vector<std::pair<const char *, QByteArray>> cases{
        {"empty", QByteArray()},
        {"other format", "Signal: 11 SIGSEGV\nBacktrace:\n"},
        {"no signal", header + "PID: 3\nBacktrace:\n"},
        {"signal not a number", header + "Signal: eleven SIGSEGV\nBacktrace:\n"},
        {"bad thread", header + "Signal: 11 SIGSEGV\nThread: x y\nBacktrace:\n"},
        {"cut off before the backtrace", header + "Signal: 11 SIGSEGV\nPID: 3\n"},
    };
    for (const auto &[name, data] : cases) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(Platform::CrashHandler::parse(data, &error));
        // A refusal has to come with a reason, since callers put this text in their messages.
        EXPECT_FALSE(error.isEmpty());
    }
    // A report that was never filled in gives no text at all instead of a page of blanks.
    EXPECT_FALSE(Platform::CrashHandler::render(Platform::CrashReport{}));
}

TEST_F(CrashHandlerTest, NothingPendingWithoutACrash)
{
    Platform::CrashHandler handler(folder());
    EXPECT_FALSE(handler.hasPendingReport());
    QString error;
    EXPECT_FALSE(handler.loadPendingReportData(&error));
    EXPECT_FALSE(error.isEmpty());
    // Having nothing to delete counts as success.
    EXPECT_TRUE(handler.purgePendingReport());

    // A report is pending because its file exists; the content is not looked at until it is
    // parsed.
    plant("anything");
    EXPECT_TRUE(handler.hasPendingReport());
    EXPECT_TRUE(handler.purgePendingReport());
    EXPECT_FALSE(handler.hasPendingReport());
}

// Without a data folder nothing is enabled, and nothing is looked for or deleted relative to the working folder.
TEST_F(CrashHandlerTest, NoFolderNeverMeansTheWorkingFolder)
{
    const QString previous = QDir::currentPath();
    // The temporary directory becomes the working folder, so a handler that took an empty folder
    // for the current one would act here and not in the real one.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QFile stray(QStringLiteral("crash-report.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    Platform::CrashHandler handler{QString()};
    EXPECT_FALSE(handler.enable());
    EXPECT_FALSE(handler.hasPendingReport());
    EXPECT_TRUE(handler.purgePendingReport());
    EXPECT_TRUE(stray.exists());
    // The directory goes away with the fixture, and later tests in this process need a working
    // folder that exists.
    QDir::setCurrent(previous);
}
