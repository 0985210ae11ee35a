/*
 * Judges a finished request: an earlier failure passes unchanged, a reply is measured by its
 * result code.
 */
#include "Core/API/Plugin/APIResultHandlerPlugin.h"

#include "Core/API/Response/ResponseExt.h"

Platform::RequestResult APIResultHandlerPlugin::process(Platform::RequestResult result, const Platform::TargetType &)
{
    if (!result)
        return result;
    // A missing code is an empty optional, which never equals 1000.
    if (ResponseExt::errorCode(result.value()) == 1000)
        return result;
    return Platform::RequestResult::failure(Platform::RequestError::statusCode(std::move(result).value()));
}
