#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QList>
#include <QUrl>

#include <optional>

// A helpful resource: a partner website with an optional banner picture.
struct Website {
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    QUrl url;
    std::optional<QString> bannerKey;

    static Website decode(const Decoder &decoder);
    // Only web pages are opened.
    bool isWebPage() const;
};

struct ExternalResourceListResponse {
    QList<Website> resources;
    static ExternalResourceListResponse decode(const Decoder &decoder);
};
