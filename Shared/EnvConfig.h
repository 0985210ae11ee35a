#pragma once

#include <QByteArray>
#include <QString>

// The addresses of the maker's backend services, fixed per build (CMake options TALVIK_URL_*). Each base URL is
// an origin: scheme and host (and a port for a local server), no path, no trailing slash.
struct EnvConfig {
    EnvConfig() = delete;

    static QString baseUrlSkellin();  // crash and log reports
    static QString baseUrlTessaly();  // the main backend REST API
    static QString baseUrlPelloran(); // the admin web dashboard
    static QString baseUrlQuabbit();  // push receipts
    static QString baseUrlDovrek();   // the first-launch auto-login page
    static QString urlAppStoreTalvik();
    static QString urlAppStoreZevo();
    static QString baseUrlPimbrel(); // the games web service, default address

    // The social network's login: authorization page, token endpoint, graph base and the maker's client id.
    static QString socialAuthorizeUrl();
    static QString socialTokenUrl();
    static QString socialGraphUrl();
    static QString socialClientId();

    // The media server of calls: its API address and its name, which a call's key must give. The environment's
    // TALVIK_MEDIA_URL and TALVIK_MEDIA_SERVER take the build's place when set; never a reply or a push.
    static QString mediaServerUrl();
    static QString mediaServerName();

    // The maker's web domain, shown in the user agent.
    static QString webDomain();

    // The two shared secrets of the device-session proof, agreed with the backend. Never log them or put them in
    // an error text.
    static const QByteArray &deviceSessionLabel();
    static const QByteArray &deviceSessionConstant();

#ifdef TALVIK_ENV_PORT_OVERRIDE
    // Test programs only: every base URL that points at this machine takes this port, so that tests can aim the
    // providers at a server with a free port. 0 restores the built-in ports.
    static void setLocalPortOverride(int port);
#endif
};
