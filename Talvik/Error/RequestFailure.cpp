/*
 * Separates refusals that carry a result code from other failures, and reports the latter with a
 * banner and a log line.
 */
#include "Talvik/Error/RequestFailure.h"

#include "Core/Module/Banner/Banner.h"

namespace {

constexpr qint64 success = 1000;

} // namespace

std::optional<qint64> RequestFailure::refusalCode(const Platform::RequestError &failure)
{
    const auto code = ResponseExt::errorCode(failure);
    // A reply with code 1000 can still fail, for example when its body does not decode; treating
    // it as a refusal would build an error from a success code.
    if (!code || *code == success)
        return std::nullopt;
    return code;
}

void RequestFailure::reportWithoutCode(const Platform::RequestError &failure, const QString &genericText,
                                       const std::source_location &at)
{
    (new Banner(genericText))->present(nullptr);
    Log::error(failure.description(), at);
}
