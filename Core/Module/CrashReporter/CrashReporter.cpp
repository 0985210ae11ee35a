/*
 * Hands a crash report left by an earlier run to a sender. Both `handle` overloads take one path
 * through one process-wide handler: load, parse, render, send, purge.
 */
#include "Core/Module/CrashReporter/CrashReporter.h"

#include "Core/Log/Log.h"
#include "Platform/Services/CrashHandler.h"

namespace {

Platform::CrashHandler &reporter()
{
    static Platform::CrashHandler handler;
    return handler;
}

struct CrashReportError {
    QString message;
    QString localizedDescription() const { return message; }
};

} // namespace

bool CrashReporter::enable()
{
    return reporter().enable();
}

void CrashReporter::handle(const std::function<void(const QString &report)> &send)
{
    // Holding `send` by reference works because the other overload calls this lambda, if at all,
    // before it returns.
    handle([&send](const QString &report, const Accepted &done) {
        send(report);
        done(true);
    });
}

void CrashReporter::handle(const std::function<void(const QString &report, Accepted done)> &send)
{
    auto &handler = reporter();
    if (!handler.hasPendingReport())
        return;

    QString error;
    std::optional<Platform::CrashReport> report;
    if (const auto data = handler.loadPendingReportData(&error))
        report = Platform::CrashHandler::parse(*data, &error);
    if (!report) {
        handler.purgePendingReport();
        Log::error(CrashReportError{error});
        return;
    }
    const auto text = Platform::CrashHandler::render(*report);
    if (!text) {
        handler.purgePendingReport();
        return;
    }
    // The callback captures nothing, so it may run after this function has returned; until it gets
    // true, the report stays pending.
    send(*text, [](bool accepted) {
        if (accepted)
            reporter().purgePendingReport();
    });
}
