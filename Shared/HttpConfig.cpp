/*
 * Joins the user agent's parts into one text, the short overload fetching all but the module
 * itself.
 */
#include "Shared/HttpConfig.h"

#include "Shared/BuildConfig.h"
#include "Shared/DeviceConfig.h"
#include "Shared/EnvConfig.h"

QString HttpConfig::userAgent(const QString &module)
{
    return userAgent(module, BuildConfig::version(), DeviceConfig::osVersion(), EnvConfig::webDomain());
}

QString HttpConfig::userAgent(const QString &module, const QString &version, const QString &osVersion,
                              const QString &domain)
{
    // The parts go in unescaped: version 2.1, system 17.0, module feed and domain example.org give
    // "talvik/2.1 ios/17.0 feed (example.org)".
    return QStringLiteral("talvik/") + version + QStringLiteral(" ios/") + osVersion + QLatin1Char(' ') + module
           + QStringLiteral(" (") + domain + QLatin1Char(')');
}
