#include "Shared/HttpConfig.h"

#include "Shared/EnvConfig.h"

#if __has_include("Shared/BuildConfig.h") && __has_include("Shared/DeviceConfig.h")
#include "Shared/BuildConfig.h"
#include "Shared/DeviceConfig.h"
#define TALVIK_HAS_BUILD_CONFIG 1
#else
#include <QSysInfo>
#endif

QString HttpConfig::userAgent(const QString &module)
{
#ifdef TALVIK_HAS_BUILD_CONFIG
    return userAgent(module, BuildConfig::version(), DeviceConfig::osVersion(), EnvConfig::webDomain());
#else
    // Until the build and device configuration land: a development build's version and the system's own.
    return userAgent(module, QStringLiteral("localbuild"), QSysInfo::productVersion(), EnvConfig::webDomain());
#endif
}

QString HttpConfig::userAgent(const QString &module, const QString &version, const QString &osVersion,
                              const QString &domain)
{
    return QStringLiteral("talvik/") + version + QStringLiteral(" ios/") + osVersion + QLatin1Char(' ') + module
           + QStringLiteral(" (") + domain + QLatin1Char(')');
}
