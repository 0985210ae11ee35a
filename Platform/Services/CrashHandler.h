#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

// One crash as the handler recorded it.
struct CrashReport {
    int signal = 0;
    QString signalName;
    int code = 0;
    quint64 address = 0;
    QString processName;
    QString version;
    qint64 processId = 0;
    qint64 threadId = 0;
    QString threadName;
    QDateTime time;
    QStringList backtrace;
};

// The in-process crash reporter. Once enabled, a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes a
// pending report into the folder and the process then dies of that signal as it would have; the next launch loads,
// renders and purges the report. Only one handler is active in a process: enabling another replaces the folder.
class CrashHandler {
public:
    // The default configuration: reports go to the program's data folder.
    CrashHandler();
    explicit CrashHandler(QString folder);

    // Installs the signal handlers and an alternate signal stack for the calling thread, so that a stack overflow
    // there is caught too (queue workers give themselves one). Everything the handler needs is prepared here, since
    // it may only make async-signal-safe calls.
    bool enable();

    bool hasPendingReport() const;
    // The raw report, or none with the reason in `error`.
    std::optional<QByteArray> loadPendingReportData(QString *error = nullptr) const;
    static std::optional<CrashReport> parse(const QByteArray &data, QString *error = nullptr);
    // The report as a crash log a person reads; none for a report without a signal.
    static std::optional<QString> render(const CrashReport &report);
    // Afterwards there is no pending report, unless removing it failed.
    bool purgePendingReport();

    QString pendingReportPath() const;

private:
    QString pathOf(const char *name) const;

    QString folder;
};

} // namespace Platform
