#pragma once

#include "Platform/Network/URLRequest.h"

#include <QVariantMap>

#include <memory>
#include <optional>

namespace Platform {

// Parameter values are texts, numbers, booleans or an invalid QVariant for an absent optional.
using Parameters = QVariantMap;

// How parameters go into a request.
class ParameterEncoding {
public:
    virtual ~ParameterEncoding() = default;
    // Returns the request with the parameters written into it, or the reason it could not be done.
    virtual Result<URLRequest, QString> encode(URLRequest request,
                                               const std::optional<Parameters> &parameters) const = 0;
};

// What goes into a request besides URL, method and headers.
struct Task {
    std::optional<Parameters> parameters;
    std::shared_ptr<const ParameterEncoding> encoding;

    static Task requestPlain() { return {}; }
    static Task requestParameters(Parameters parameters, std::shared_ptr<const ParameterEncoding> encoding)
    {
        return Task{std::move(parameters), std::move(encoding)};
    }
};

// One call of an endpoint family, described declaratively.
class TargetType {
public:
    virtual ~TargetType() = default;
    virtual QUrl baseURL() const = 0;
    // Begins with "/".
    virtual QString path() const = 0;
    virtual HTTPMethod method() const = 0;
    virtual Task task() const = 0;
    virtual std::optional<HTTPHeaders> headers() const = 0;
    // The call only reads, whatever its method: it may go out again when its connection closes before any answer.
    virtual bool onlyReads() const { return false; }
    // Only stubbed replies would use it; none are.
    virtual QByteArray sampleData() const { return {}; }
};

// The target's URL: its base URL's text followed by its path.
QUrl targetURL(const TargetType &target);

} // namespace Platform
