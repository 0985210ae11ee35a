/*
 * Supplies the default request plugins, reports a refused session to the given segueable or,
 * without one, by notification, and writes reply bodies to the debug log with secret values
 * hidden. The functions keep no state of their own; handleFailure reads the current session token
 * when the failure arrives.
 */
#include "Core/API/Provider/APIProvider.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Error/APIResultError.h"
#include "Core/API/Plugin/APIResultHandlerPlugin.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Log/Log.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Network/NetworkLoggerPlugin.h"

#include <QJsonArray>
#include <QJsonObject>

std::vector<std::shared_ptr<Platform::PluginType>> APIProviderDetail::defaultPlugins()
{
    return {std::make_shared<Platform::NetworkLoggerPlugin>(), std::make_shared<APIResultHandlerPlugin>()};
}

void APIProviderDetail::handleFailure(const Platform::RequestError &error, APIUnauthorizedSegueable *segueable)
{
    const Platform::Response *response = error.responseIfPresent();
    if (!response)
        return;
    const std::optional<qint64> code = ResponseExt::errorCode(*response);
    // Only 1001 is handled here; a failure with another code or none is left alone.
    if (!code || *code != DefaultAPIResultError::notAuthorized().code())
        return;
    // The refusal is of the session the request carried. When another account has logged in since, it is not about
    // that account, which must stay logged in.
    const auto sent = response->request.headers.constFind(QStringLiteral("x-auth-session"));
    // Sent A with current B is dropped. Sent A with current A is reported, and so is a request
    // without the header or a refusal that arrives when there is no current token.
    const QString current = APIEnvironment::sessionToken().value_or(QString());
    if (sent != response->request.headers.constEnd() && !current.isEmpty() && *sent != current)
        return;
    const DefaultAPIResultError notAuthorized(*code);
    if (segueable)
        segueable->didReceiveAPIUnauthorized(notAuthorized);
    else
        NotificationCenterExt::post(NotificationNameExt::notAuthorized(), notAuthorized);
}

namespace {

bool isSecretKey(const QString &key)
{
    const QString lower = key.toLower();
    // A word anywhere in the key counts, whatever its case: accessToken is hidden, and so is
    // author, which contains auth.
    for (const char *word : {"session", "token", "password", "secret", "auth"})
        if (lower.contains(QLatin1String(word)))
            return true;
    return false;
}

QJsonValue masked(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // A secret key hides its whole value, nested objects included; a null stays visible as
        // null. Only the copy made above is changed.
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = isSecretKey(it.key()) && !it.value().isNull() ? QJsonValue(QStringLiteral("<hidden>"))
                                                                       : masked(it.value());
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = masked(*it);
        return array;
    }
    return value;
}

} // namespace

void APIProviderDetail::logDebugBody(const QByteArray &body)
{
    // A body that does not parse as JSON cannot be masked by key and is not logged.
    const std::optional<QJsonValue> parsed = JSONDecoder::parse(body);
    if (!parsed)
        return;
    Log::debug(QStringLiteral("APIPRovider jsonDebug response >> ")
               + QString::fromUtf8(JSONEncoder::serialize(masked(*parsed))));
}
