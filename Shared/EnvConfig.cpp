/*
 * Answers each address and name from a macro set at build time. Getters made by TALVIK_ENV_URL
 * pass their text through baseUrl, which can swap the port of a loopback address when
 * TALVIK_ENV_PORT_OVERRIDE is compiled in; those made by TALVIK_ENV_TEXT return it unchanged. The
 * two media server getters look in the process environment first, anew at each call.
 */
#include "Shared/EnvConfig.h"

#include <QUrl>

#include <atomic>

namespace {

#ifdef TALVIK_ENV_PORT_OVERRIDE
// Zero means no override. Atomic, so a port set on one thread can be read on another without a
// data race.
std::atomic<int> localPortOverride{0};
#endif

// With the override at 8123, a localhost URL on port 3000 comes back on port 8123; a URL of
// another host comes back as built.
QString baseUrl(const QString &builtIn)
{
#ifdef TALVIK_ENV_PORT_OVERRIDE
    const int port = localPortOverride.load();
    if (port != 0) {
        QUrl url(builtIn);
        // The host is compared as text, so a loopback address spelled another way, such as the
        // IPv6 one, keeps its built-in port.
        if (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost")) {
            url.setPort(port);
            return url.toString();
        }
    }
#endif
    return builtIn;
}

} // namespace

#define TALVIK_ENV_TEXT(name, value)                                                                                   \
    QString EnvConfig::name()                                                                                          \
    {                                                                                                                  \
        static const QString builtIn = QStringLiteral(value);                                                          \
        return builtIn;                                                                                                \
    }
// The static holds the built-in text, not the result of baseUrl, so a changed override takes
// effect at the next call.
#define TALVIK_ENV_URL(name, value)                                                                                    \
    QString EnvConfig::name()                                                                                          \
    {                                                                                                                  \
        static const QString builtIn = QStringLiteral(value);                                                          \
        return baseUrl(builtIn);                                                                                       \
    }

TALVIK_ENV_URL(baseUrlSkellin, TALVIK_URL_SKELLIN)
TALVIK_ENV_URL(baseUrlTessaly, TALVIK_URL_TESSALY)
TALVIK_ENV_URL(baseUrlPelloran, TALVIK_URL_PELLORAN)
TALVIK_ENV_URL(baseUrlQuabbit, TALVIK_URL_QUABBIT)
TALVIK_ENV_URL(baseUrlDovrek, TALVIK_URL_DOVREK)
TALVIK_ENV_URL(baseUrlPimbrel, TALVIK_URL_PIMBREL)
TALVIK_ENV_TEXT(urlAppStoreTalvik, TALVIK_URL_APPSTORE_TALVIK)
TALVIK_ENV_TEXT(urlAppStoreZevo, TALVIK_URL_APPSTORE_ZEVO)
TALVIK_ENV_TEXT(webDomain, TALVIK_WEB_DOMAIN)
TALVIK_ENV_URL(socialAuthorizeUrl, TALVIK_SOCIAL_AUTHORIZE_URL)
TALVIK_ENV_URL(socialTokenUrl, TALVIK_SOCIAL_TOKEN_URL)
TALVIK_ENV_URL(socialGraphUrl, TALVIK_SOCIAL_GRAPH_URL)
TALVIK_ENV_TEXT(socialClientId, TALVIK_SOCIAL_CLIENT_ID)

QString EnvConfig::mediaServerUrl()
{
    // An unset variable and an empty one read alike here: both fall back to the build's value.
    const QString set = qEnvironmentVariable("TALVIK_MEDIA_URL");
    return set.isEmpty() ? QStringLiteral(TALVIK_URL_MEDIA) : set;
}

QString EnvConfig::mediaServerName()
{
    const QString set = qEnvironmentVariable("TALVIK_MEDIA_SERVER");
    return set.isEmpty() ? QStringLiteral(TALVIK_MEDIA_SERVER_NAME) : set;
}

const QByteArray &EnvConfig::deviceSessionLabel()
{
    // Static, so the returned reference stays valid after the call.
    static const QByteArray label = QByteArrayLiteral(TALVIK_DEVICE_SESSION_LABEL);
    return label;
}

const QByteArray &EnvConfig::deviceSessionConstant()
{
    static const QByteArray constant = QByteArrayLiteral(TALVIK_DEVICE_SESSION_CONSTANT);
    return constant;
}

#ifdef TALVIK_ENV_PORT_OVERRIDE
void EnvConfig::setLocalPortOverride(int port)
{
    localPortOverride = port;
}
#endif
