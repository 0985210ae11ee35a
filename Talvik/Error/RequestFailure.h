#pragma once

#include "Core/API/Response/ResponseExt.h"
#include "Core/Log/Log.h"
#include "Platform/Network/RequestError.h"

#include <QString>

#include <source_location>

// A request the person started has failed. A refusal with a result code goes to the endpoint's error type, which
// shows its own banner and logs itself; a failure that carries no refusal (no connection, a reply without a
// readable result, a success reply that does not decode) shows the flow's generic text on a red banner and is
// logged, so that no failed action passes in silence.
namespace RequestFailure {

// The refusal's code; none for a failure that is not one.
std::optional<qint64> refusalCode(const Platform::RequestError &failure);

// The red banner with `genericText` over the topmost screen, and the failure's log line.
void reportWithoutCode(const Platform::RequestError &failure, const QString &genericText,
                       const std::source_location &at = std::source_location::current());

template <typename Error>
void report(const Platform::RequestError &failure, const QString &genericText,
            const std::source_location &at = std::source_location::current())
{
    if (const auto code = refusalCode(failure))
        Error(*code).handle(at);
    else
        reportWithoutCode(failure, genericText, at);
}

} // namespace RequestFailure
