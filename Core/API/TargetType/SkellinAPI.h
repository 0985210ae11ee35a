#pragma once

#include "Core/API/Provider/BasicAPIProvider.h"
#include "Core/API/TargetType/APITargetType.h"

#include <source_location>
#include <variant>

// The crash backend: crash reports and error logs, sent with the user agent only.
class SkellinAPI : public APITargetType {
public:
    struct Crash {
        QString data;
    };
    struct Log {
        QString tag;
        // The error's description, or none when the caller had no error.
        std::optional<QString> error;
        QString file;
        QString function;
        qint64 line = 0;
    };

    static SkellinAPI crash(QString data) { return SkellinAPI(Crash{std::move(data)}); }
    static SkellinAPI log(QString tag, std::optional<QString> error, QString file, QString function, qint64 line)
    {
        return SkellinAPI(Log{std::move(tag), std::move(error), std::move(file), std::move(function), line});
    }

    const std::variant<Crash, Log> &value() const { return payload; }

    QUrl baseURL() const override;
    QString path() const override;
    // Built anew at every call: a new "uuid" each time, and the stored user and device identifier of that moment.
    Platform::Parameters parameters() const override;

private:
    explicit SkellinAPI(std::variant<Crash, Log> payload)
        : payload(std::move(payload))
    {
    }
    std::variant<Crash, Log> payload;
};

// Hands out the one process-wide fire-and-forget provider of the crash backend.
class SkellinAPIConsumer {
public:
    virtual ~SkellinAPIConsumer() = default;
    virtual const BasicAPIProvider<SkellinAPI> &skellinApiProvider() const;
};

// The sending half of the crash reports.
namespace CrashReports {

// Sends a crash report left by an earlier run to "/talvik/crash" without waiting; the report is purged only once the
// crash backend has accepted it. Runs on the main thread at launch, after the crash reporter is enabled.
void sendPendingReport();

// Sends an error report to "/talvik/log" with a fixed tag, the error's description (none without an error) and the
// caller's position, and returns at once. Any thread.
void log(const QString &tag, const std::optional<QString> &error,
         const std::source_location &at = std::source_location::current());

} // namespace CrashReports
