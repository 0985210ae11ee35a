#pragma once

#include "Platform/Network/Response.h"

#include <any>
#include <optional>

namespace Platform {

// Why a request did not give a usable reply.
struct RequestError {
    enum class Kind {
        statusCode, // a reply that was not accepted (its status, or its result code); carries the reply
        decoding,   // the reply did not decode into the wanted type; carries the reply and the error
        transport,  // no reply at all
        encoding,   // the request could not be built; nothing was sent
    };
    enum class Transport { none, timedOut, cannotConnect, cancelled, insecure, other };

    Kind kind = Kind::transport;
    Transport transport = Transport::none;
    std::optional<Response> response;
    // The decoder's own error for a decoding failure.
    std::any underlyingError;
    // A description for logs; it never holds a header, a body or a query.
    QString message;

    static RequestError statusCode(Response response);
    static RequestError decoding(std::any error, QString message, Response response);
    static RequestError transportFailure(Transport transport, QString message);
    static RequestError encodingFailure(QString message);

    const Response *responseIfPresent() const { return response ? &*response : nullptr; }
    // The decoder's error when it is a T.
    template <class T>
    const T *underlying() const
    {
        return std::any_cast<T>(&underlyingError);
    }
    QString description() const;
};

} // namespace Platform
