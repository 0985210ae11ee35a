#pragma once

#include <QString>

struct HttpConfig {
    HttpConfig() = delete;

    // "talvik/<version> ios/<system version> <module> (<web domain>)", read anew at every call.
    static QString userAgent(const QString &module);
    // The same text from given parts.
    static QString userAgent(const QString &module, const QString &version, const QString &osVersion,
                             const QString &domain);
};
