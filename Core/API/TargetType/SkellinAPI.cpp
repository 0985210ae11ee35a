/*
 * Builds crash and log reports and sends them without waiting. Both kinds share the fields that
 * identify the user, device and app, and the payload's type decides the path and the remaining
 * fields. CrashReports is the way in: it wraps a pending report or an error in a SkellinAPI value
 * and hands it to one process-wide request scope.
 */
#include "Core/API/TargetType/SkellinAPI.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Extension/StringExt.h"
#include "Core/Module/CrashReporter/CrashReporter.h"
#include "Shared/EnvConfig.h"

QUrl SkellinAPI::baseURL() const
{
    return QUrl(EnvConfig::baseUrlSkellin());
}

QString SkellinAPI::path() const
{
    return std::holds_alternative<Crash>(payload) ? QStringLiteral("/talvik/crash") : QStringLiteral("/talvik/log");
}

Platform::Parameters SkellinAPI::parameters() const
{
    Platform::Parameters parameters;
    parameters.insert(QStringLiteral("uuid"), StringExt::uuid());
    const std::optional<qint64> userId = APIEnvironment::currentUserId();
    // An unknown user is sent as an empty text. An invalid QVariant would drop the field instead.
    parameters.insert(QStringLiteral("user_id"), userId ? QVariant(*userId) : QVariant(QString()));
    parameters.insert(QStringLiteral("identifier"), APIEnvironment::deviceIdentifier().value_or(QString()));
    parameters.insert(QStringLiteral("device_model"), APIEnvironment::deviceModel());
    parameters.insert(QStringLiteral("app_version"), APIEnvironment::appVersion());
    if (const auto *crash = std::get_if<Crash>(&payload)) {
        parameters.insert(QStringLiteral("data"), crash->data);
    } else {
        // The variant has two alternatives, so a payload that is not a Crash is a Log here; a
        // third would need its own branch, and one in path() too.
        const auto &log = std::get<Log>(payload);
        parameters.insert(QStringLiteral("tag"), log.tag);
        // The field is present either way: an error described as "timeout" is sent as
        // "Optional(timeout)", and no error as "nil".
        parameters.insert(QStringLiteral("error"),
                          log.error ? QStringLiteral("Optional(%1)").arg(*log.error) : QStringLiteral("nil"));
        parameters.insert(QStringLiteral("file"), log.file);
        parameters.insert(QStringLiteral("function"), log.function);
        parameters.insert(QStringLiteral("line"), log.line);
    }
    return parameters;
}

const BasicAPIProvider<SkellinAPI> &SkellinAPIConsumer::skellinApiProvider() const
{
    static const BasicAPIProvider<SkellinAPI> provider;
    return provider;
}

namespace {

// Reports belong to no account: they go out whoever is logged in, and end with the process.
RequestScope &reportRequests()
{
    // Never deleted, so the reference stays valid even for a report made while other statics are
    // being destroyed.
    static RequestScope *const scope = new RequestScope;
    return *scope;
}

} // namespace

void CrashReports::sendPendingReport()
{
    CrashReporter::handle([](const QString &report, CrashReporter::Accepted done) {
        // The consumer is a temporary, but the provider it returns is a static and outlives it.
        // The done callback travels with the request and is not called here.
        reportRequests().report(SkellinAPIConsumer().skellinApiProvider(), SkellinAPI::crash(report), std::move(done));
    });
}

// A wrapper around this function must pass its own caller's position on, or the default would
// record the wrapper's line.
void CrashReports::log(const QString &tag, const std::optional<QString> &error, const std::source_location &at)
{
    reportRequests().report(SkellinAPIConsumer().skellinApiProvider(),
                            SkellinAPI::log(tag, error, QString::fromUtf8(at.file_name()),
                                            QString::fromUtf8(at.function_name()), static_cast<qint64>(at.line())));
}
