/*
 * Finds the code under which a failed request is handled, or gives none after logging a decoding
 * failure.
 */
#include "Core/API/Error/Connect/ConnectErrors.h"

#include "Core/API/Coding/DecodingError.h"
#include "Core/API/Response/ResponseExt.h"
#include "Platform/Network/RequestError.h"

std::optional<qint64> ConnectErrorsExt::resultCode(const Platform::RequestError &error, const std::source_location &at)
{
    if (error.kind == Platform::RequestError::Kind::decoding) {
        // Null when the failure holds no DecodingError; the plain message is logged then.
        const auto *decoding = error.underlying<DecodingError>();
        Log::error(decoding ? decoding->description() : error.message, at);
        return std::nullopt;
    }
    return ResponseExt::errorCode(error);
}
