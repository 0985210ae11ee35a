#pragma once

#include "Platform/Foundation/Result.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>

namespace Platform {

using HTTPHeaders = QMap<QString, QString>;

enum class HTTPMethod { get, post, put, patch, del, head };
QByteArray methodName(HTTPMethod method);

// Everything that goes out for one request.
struct URLRequest {
    QUrl url;
    HTTPMethod method = HTTPMethod::get;
    HTTPHeaders headers;
    QByteArray body;
    bool hasBody = false;
    // How long the request may go without a byte moving either way before it fails as timed out; 0 for no limit.
    std::chrono::milliseconds timeoutInterval{60000};
    // The request only reads (TargetType::onlyReads), whatever its method.
    bool onlyReads = false;

    // Builds a request from a URL, a method and headers. Fails for a URL that is not absolute http(s), and for
    // plain http to anything but this machine: requests leave the machine only over TLS.
    static Result<URLRequest, QString> make(const QUrl &url, HTTPMethod method, const HTTPHeaders &headers);

    void setHeader(const QString &name, const QString &value) { headers.insert(name, value); }
    QString header(const QString &name) const;
    void setBody(QByteArray data)
    {
        body = std::move(data);
        hasBody = true;
    }
};

// True for a URL that may be used: https anywhere, http only to a loopback address.
bool isAllowedURL(const QUrl &url);
// "localhost" (any case), an IPv4 address in 127.0.0.0/8, ::1 or an IPv4 loopback address mapped into IPv6.
bool isLoopbackHost(const QString &host);

// The URL as it may appear in a log: no query, no fragment, no user information.
QString loggableURL(const QUrl &url);

} // namespace Platform
