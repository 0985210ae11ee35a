#pragma once

#include <QString>

#include <functional>

// The entry point of the crash reports: catches this program's crashes and hands a report left by an earlier run
// to the crash backend at the next launch.
class CrashReporter {
public:
    CrashReporter() = delete;

    // Switches crash capture on for this process. Launch ignores the result.
    static bool enable();

    // When an earlier run left a report: renders it as text, hands the text to `send` (which must not wait for an
    // answer) and purges the report. A report that cannot be loaded or parsed is purged and its error logged,
    // one that cannot be rendered is purged silently; in every case it is purged exactly once, so a report is
    // never sent twice. Runs on the main thread at launch.
    static void handle(const std::function<void(const QString &report)> &send);

    // The same, except that a rendered report stays pending until `send` calls `done(true)`, that is until the crash
    // backend has accepted it; a report whose upload fails is sent again at the next launch.
    using Accepted = std::function<void(bool accepted)>;
    static void handle(const std::function<void(const QString &report, Accepted done)> &send);
};
