#pragma once

#include "Platform/Network/URLRequest.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

namespace Platform {

// The HTTP part of a reply as the server sent it.
struct HTTPURLResponse {
    QUrl url;
    int statusCode = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &name) const;
};

// A reply of the server, whatever its status.
struct Response {
    int statusCode = 0;
    QByteArray data;
    URLRequest request;
    HTTPURLResponse response;
};

} // namespace Platform
