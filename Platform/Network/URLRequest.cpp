/*
 * Decides which URLs a request may go to, builds requests that pass that test, and builds the
 * errors a failed request ends in. URLRequest::make refuses a URL through isAllowedURL, which
 * falls back on isLoopbackHost for plain http; the refusal text passes through loggableURL so that
 * it carries no query or user information. Each RequestError factory sets a kind and a bare
 * message, and description() puts the prefix for that kind in front.
 */
#include "Platform/Network/RequestError.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Platform {

QByteArray methodName(HTTPMethod method)
{
    switch (method) {
    case HTTPMethod::get:
        return "GET";
    case HTTPMethod::post:
        return "POST";
    case HTTPMethod::put:
        return "PUT";
    case HTTPMethod::patch:
        return "PATCH";
    case HTTPMethod::del:
        return "DELETE";
    case HTTPMethod::head:
        return "HEAD";
    }
    return "GET";
}

bool isAllowedURL(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // QUrl::host() returns an IPv6 literal without its brackets, the form inet_pton parses.
    return isLoopbackHost(url.host());
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // No name is resolved here: apart from "localhost", only literal addresses can count as
    // loopback.
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

QString loggableURL(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

Result<URLRequest, QString> URLRequest::make(const QUrl &url, HTTPMethod method, const HTTPHeaders &headers)
{
    if (!url.isValid() || url.isRelative())
        return Result<URLRequest, QString>::failure(QStringLiteral("The URL is not a valid absolute URL."));
    if (!isAllowedURL(url))
        return Result<URLRequest, QString>::failure(
            QStringLiteral("Only https, or http to this machine, may be used: %1").arg(loggableURL(url)));
    URLRequest request;
    request.url = url;
    request.method = method;
    request.headers = headers;
    return Result<URLRequest, QString>::success(std::move(request));
}

QString URLRequest::header(const QString &name) const
{
    // The map's own lookup is case-sensitive, hence the scan. If keys differ only in case, the
    // first in key order wins: "Accept" before "accept".
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QByteArray HTTPURLResponse::header(const QByteArray &name) const
{
    // The first match in list order wins; a missing header gives an empty result, as an empty
    // value does.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

RequestError RequestError::statusCode(Response response)
{
    RequestError error;
    error.kind = Kind::statusCode;
    error.message = QStringLiteral("Status code %1").arg(response.statusCode);
    // Moved only after the message has read the status code from it.
    error.response = std::move(response);
    return error;
}

RequestError RequestError::decoding(std::any underlying, QString message, Response response)
{
    RequestError error;
    error.kind = Kind::decoding;
    error.underlyingError = std::move(underlying);
    error.message = std::move(message);
    error.response = std::move(response);
    return error;
}

RequestError RequestError::transportFailure(Transport transport, QString message)
{
    RequestError error;
    error.kind = Kind::transport;
    error.transport = transport;
    error.message = std::move(message);
    return error;
}

RequestError RequestError::encodingFailure(QString message)
{
    RequestError error;
    error.kind = Kind::encoding;
    error.message = std::move(message);
    return error;
}

QString RequestError::description() const
{
    switch (kind) {
    case Kind::statusCode:
        return QStringLiteral("Status code failure: ") + message;
    case Kind::decoding:
        return QStringLiteral("Decoding failure: ") + message;
    case Kind::transport:
        return QStringLiteral("Transport failure: ") + message;
    case Kind::encoding:
        return QStringLiteral("Encoding failure: ") + message;
    }
    return message;
}

} // namespace Platform
