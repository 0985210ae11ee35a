/*
 * Records a crash as a text report and reads it back in a later run. enable() prepares what the
 * signal handler relies on: an open folder descriptor, ready-made lines and an alternate stack.
 * The handler writes a partial file, renames it to the pending name and lets the process die of
 * the same signal. Afterwards loadPendingReportData() gives the bytes, parse() makes a CrashReport
 * of them, render() makes readable text of that, and purgePendingReport() removes the files.
 * writeReport() and parse() share one line layout and have to change together.
 */
#include "Platform/Services/CrashHandler.h"

#include "Platform/Foundation/Configuration.h"
#include "Platform/Foundation/FileLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char *reportName = "crash-report.txt";
constexpr const char *partialName = "crash-report.partial";
// The version of the report's layout; the configured report name comes before it on the first line.
constexpr const char *formatVersion = " 1";

struct FatalSignal {
    int number;
    const char *name;
};
constexpr std::array<FatalSignal, 5> fatalSignals{{
    {SIGSEGV, "SIGSEGV"},
    {SIGABRT, "SIGABRT"},
    {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},
}};

// Written once by enable(), read by the signal handler.
int reportFolderFd = -1;
char headerLine[128];
char processLine[256];
char versionLine[256];
std::atomic<pid_t> writingThread{0};
constexpr int maxFrames = 128;

// --- async-signal-safe output -------------------------------------------------------------------------------------

void put(int fd, const char *text)
{
    // A write may take just part of the text, so the loop goes on from where it stopped and
    // retries after an interruption. Other errors drop the rest, since the handler has nowhere to
    // report them.
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void putDecimal(int fd, long long value)
{
    // Digits come out last one first, so the buffer is filled from its end. The longest value
    // needs 19 digits, a sign and the terminator, 21 of the 24 bytes.
    char buffer[24];
    char *end = buffer + sizeof buffer;
    char *p = end;
    *--p = '\0';
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest long long, whose positive counterpart does
    // not fit the signed type.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative)
        *--p = '-';
    put(fd, p);
}

void putHex(int fd, unsigned long long value)
{
    char buffer[19];
    buffer[0] = '0';
    buffer[1] = 'x';
    for (int i = 0; i < 16; ++i)
        buffer[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    buffer[18] = '\0';
    put(fd, buffer);
}

const char *signalName(int signal)
{
    for (const auto &fatal : fatalSignals) {
        if (fatal.number == signal)
            return fatal.name;
    }
    return "UNKNOWN";
}

[[noreturn]] void dieOf(int signal)
{
    // The handler runs with the fatal signals blocked, so raise() alone would leave this one
    // pending. Restoring the default action and unblocking the signal makes the process end by the
    // real signal, which its parent can then see.
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // A signal that the default action ignores cannot be among the fatal ones; leave anyway.
    _exit(128 + signal);
}

void writeReport(int fd, int signal, const siginfo_t *info)
{
    const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    struct timespec now { };
    clock_gettime(CLOCK_REALTIME, &now);

    // Line breaks are placed by hand: headerLine ends without one, so the next text begins with
    // one, while processLine and versionLine bring their own. The keys must stay as parse() spells
    // them, and the backtrace must come last because parse() takes everything after its heading
    // for frames.
    put(fd, headerLine);
    put(fd, "\nSignal: ");
    putDecimal(fd, signal);
    put(fd, " ");
    put(fd, signalName(signal));
    put(fd, "\nCode: ");
    putDecimal(fd, info ? info->si_code : 0);
    put(fd, "\nAddress: ");
    putHex(fd, info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);
    put(fd, "\n");
    put(fd, processLine);
    put(fd, versionLine);
    put(fd, "PID: ");
    putDecimal(fd, getpid());
    put(fd, "\nThread: ");
    putDecimal(fd, thread);
    put(fd, " ");
    put(fd, name);
    put(fd, "\nTime: ");
    putDecimal(fd, now.tv_sec);
    put(fd, "\nBacktrace:\n");
    void *frames[maxFrames];
    // Stacks deeper than maxFrames lose their outermost callers. backtrace_symbols_fd() writes
    // straight to the descriptor, where backtrace_symbols() would allocate memory.
    const int count = backtrace(frames, maxFrames);
    backtrace_symbols_fd(frames, count, fd);
}

void onFatalSignal(int signal, siginfo_t *info, void *)
{
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    pid_t expected = 0;
    // A failed exchange leaves the writing thread's id in expected, so comparing it with self
    // tells a second fault on this thread from a crash on another.
    if (!writingThread.compare_exchange_strong(expected, self)) {
        // A fault while writing the report ends the process at once; a crash on another thread waits for the
        // report being written to finish and take the process down.
        if (expected == self)
            dieOf(signal);
        for (;;)
            pause();
    }
    const int fd = openat(reportFolderFd, partialName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeReport(fd, signal, info);
        // Flushed before the rename, so that the contents go to disk ahead of the final name.
        fsync(fd);
        close(fd);
        // Only a complete report becomes pending.
        renameat(reportFolderFd, partialName, reportFolderFd, reportName);
    }
    dieOf(signal);
}

void copyLine(char (&target)[256], const char *key, const QString &value)
{
    // Line feeds would break the report's layout.
    QByteArray text = QByteArray(key) + value.toUtf8().replace('\n', ' ').left(200) + '\n';
    // The key, at most 200 bytes of value and the line feed fit into 256 bytes. strncpy() fills
    // the rest with zeros, so nothing of an earlier, longer line stays behind.
    std::strncpy(target, text.constData(), sizeof target - 1);
    target[sizeof target - 1] = '\0';
}

QString codeName(int signal, int code)
{
    // The same number means different things for different signals: on Linux code 1 is SEGV_MAPERR
    // for SIGSEGV but BUS_ADRALN for SIGBUS. Hence the signal is looked at first; codes that can
    // come with any signal follow, and the rest stay numbers.
    switch (signal) {
    case SIGSEGV:
        if (code == SEGV_MAPERR)
            return QStringLiteral("SEGV_MAPERR");
        if (code == SEGV_ACCERR)
            return QStringLiteral("SEGV_ACCERR");
        break;
    case SIGBUS:
        if (code == BUS_ADRALN)
            return QStringLiteral("BUS_ADRALN");
        if (code == BUS_ADRERR)
            return QStringLiteral("BUS_ADRERR");
        if (code == BUS_OBJERR)
            return QStringLiteral("BUS_OBJERR");
        break;
    case SIGFPE:
        if (code == FPE_INTDIV)
            return QStringLiteral("FPE_INTDIV");
        if (code == FPE_FLTDIV)
            return QStringLiteral("FPE_FLTDIV");
        break;
    case SIGILL:
        if (code == ILL_ILLOPC)
            return QStringLiteral("ILL_ILLOPC");
        if (code == ILL_ILLOPN)
            return QStringLiteral("ILL_ILLOPN");
        break;
    default:
        break;
    }
    if (code == SI_USER)
        return QStringLiteral("SI_USER");
    if (code == SI_TKILL)
        return QStringLiteral("SI_TKILL");
    return QString::number(code);
}

// A code above zero comes from the kernel for a faulting instruction, whose address means something.
bool hasFaultAddress(int signal, int code)
{
    return code > 0 && (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
}

} // namespace

CrashHandler::CrashHandler()
    : CrashHandler(FileLocations::applicationData())
{
}

CrashHandler::CrashHandler(QString folder)
    : folder(std::move(folder))
{
}

// Call this once the application's name and version are set, since both are copied here and not
// read again in the handler. A later call switches the folder and the lines but leaves installed
// handlers alone. If the folder cannot be made or opened, the earlier one stays in use.
bool CrashHandler::enable()
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int previous = reportFolderFd;
    // The new descriptor is in place before the old one is closed, so a crash in between still
    // finds an open folder.
    reportFolderFd = fd;
    if (previous >= 0)
        close(previous);

    // parse() compares the first line as a whole, so the configured name and the version together
    // must fit the 127 bytes headerLine can hold.
    const QByteArray header = configuration().crashReportName + formatVersion;
    qstrncpy(headerLine, header.constData(), sizeof headerLine);
    const QString process = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    copyLine(processLine, "Process: ", process);
    copyLine(versionLine,
             "Version: ", QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString());

    // backtrace() loads its unwinder on first use, which is not safe inside a signal handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    static bool installed = false;
    if (installed)
        return true;

    // The handler needs its own stack to run when the thread's stack has overflowed; queue workers give themselves
    // one (giveThreadSignalStack).
    static std::array<char, 256 * 1024> alternateStack;
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    // An alternate stack belongs to the thread that sets it, here the one calling enable().
    if (sigaltstack(&stack, nullptr) != 0)
        return false;

    struct sigaction action { };
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO passes the code and address to the handler, SA_ONSTACK runs it on the alternate
    // stack. The mask below keeps the fatal signals blocked on the crashing thread until dieOf()
    // lets one through.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const auto &fatal : fatalSignals)
        sigaddset(&action.sa_mask, fatal.number);
    for (const auto &fatal : fatalSignals) {
        if (sigaction(fatal.number, &action, nullptr) != 0)
            return false;
    }
    installed = true;
    return true;
}

QString CrashHandler::pathOf(const char *name) const
{
    // No folder would make the name a path relative to wherever the program was started.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(name));
}

QString CrashHandler::pendingReportPath() const
{
    return pathOf(reportName);
}

bool CrashHandler::hasPendingReport() const
{
    return QFile::exists(pendingReportPath());
}

std::optional<QByteArray> CrashHandler::loadPendingReportData(QString *error) const
{
    QFile file(pendingReportPath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the pending crash report: %1").arg(file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<CrashReport> CrashHandler::parse(const QByteArray &data, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<CrashReport> {
        if (error)
            *error = QStringLiteral("The pending crash report is malformed: %1").arg(why);
        return std::nullopt;
    };
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != configuration().crashReportName + formatVersion)
        return fail(QStringLiteral("unknown format"));

    CrashReport report;
    bool inBacktrace = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (inBacktrace) {
            if (!line.isEmpty())
                report.backtrace.append(QString::fromUtf8(line));
            continue;
        }
        if (line == "Backtrace:") {
            inBacktrace = true;
            continue;
        }
        // Lines without ": " and unknown keys are passed over, so a report with additional keys
        // still parses. Splitting at the first ": " leaves later ones in the value: "Process: a:
        // b" gives "a: b".
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon);
        const QString value = QString::fromUtf8(line.mid(colon + 2));
        bool ok = true;
        if (key == "Signal") {
            const QStringList parts = value.split(QLatin1Char(' '));
            report.signal = parts.value(0).toInt(&ok);
            if (!ok || report.signal <= 0)
                return fail(QStringLiteral("bad signal"));
            report.signalName = parts.value(1);
        } else if (key == "Code") {
            report.code = value.toInt(&ok);
        } else if (key == "Address") {
            // Base 16 also accepts the "0x" that putHex() writes in front.
            report.address = value.toULongLong(&ok, 16);
        } else if (key == "Process") {
            report.processName = value;
        } else if (key == "Version") {
            report.version = value;
        } else if (key == "PID") {
            report.processId = value.toLongLong(&ok);
        } else if (key == "Thread") {
            // A thread name may contain spaces, so the first one separates: "4321 queue worker"
            // gives 4321 and "queue worker".
            const qsizetype space = value.indexOf(QLatin1Char(' '));
            report.threadId = value.left(space).toLongLong(&ok);
            report.threadName = space < 0 ? QString() : value.mid(space + 1);
        } else if (key == "Time") {
            const qint64 seconds = value.toLongLong(&ok);
            report.time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        }
        if (!ok)
            return fail(QStringLiteral("bad %1").arg(QString::fromUtf8(key)));
    }
    if (report.signal == 0)
        return fail(QStringLiteral("no signal"));
    // A report with no frames passes; one that stops before the Backtrace heading does not.
    if (!inBacktrace)
        return fail(QStringLiteral("no backtrace"));
    return report;
}

std::optional<QString> CrashHandler::render(const CrashReport &report)
{
    if (report.signal <= 0)
        return std::nullopt;
    const QString name = report.signalName.isEmpty() ? QString::number(report.signal) : report.signalName;
    const bool mainThread = report.threadId == report.processId;
    QString text;
    const auto line = [&text](const QString &key, const QString &value) {
        text += (key + QLatin1Char(':')).leftJustified(17) + value + QLatin1Char('\n');
    };
    line(QStringLiteral("Process"), QStringLiteral("%1 [%2]").arg(report.processName).arg(report.processId));
    line(QStringLiteral("Version"), report.version);
    line(QStringLiteral("Date/Time"), report.time.isValid()
                                          ? report.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"))
                                          : QStringLiteral("unknown"));
    text += QLatin1Char('\n');
    line(QStringLiteral("Exception Type"), QStringLiteral("%1 (signal %2)").arg(name).arg(report.signal));
    QString codes = codeName(report.signal, report.code);
    // A SIGSEGV with code 1 and address 16 reads "SEGV_MAPERR at 0x0000000000000010"; a SIGABRT
    // shows its code alone.
    if (hasFaultAddress(report.signal, report.code))
        codes += QStringLiteral(" at 0x%1").arg(report.address, 16, 16, QLatin1Char('0'));
    line(QStringLiteral("Exception Codes"), codes);
    // The two-string arg() fills both places in one pass, so a "%3" inside a thread name is not
    // taken for a placeholder.
    line(QStringLiteral("Crashed Thread"),
         QStringLiteral("%1 %2%3")
             .arg(report.threadId)
             .arg(report.threadName, mainThread ? QStringLiteral(" (main)") : QString()));
    text += QLatin1Char('\n');
    text += QStringLiteral("Thread %1 Crashed:\n").arg(report.threadId);
    for (qsizetype i = 0; i < report.backtrace.size(); ++i)
        text += QString::number(i).leftJustified(4) + report.backtrace[i] + QLatin1Char('\n');
    return text;
}

bool CrashHandler::purgePendingReport()
{
    if (folder.isEmpty())
        return true;
    // A partial file is left behind when writing a report was cut off. Failing to remove it does
    // not change the result, which tells whether the pending report is gone.
    QFile::remove(pathOf(partialName));
    if (!hasPendingReport())
        return true;
    return QFile::remove(pendingReportPath());
}

} // namespace Platform
