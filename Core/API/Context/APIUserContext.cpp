/*
 * Turns the stored session token into a context that keeps its own copy, so a later login or
 * logout doesn't change a context already handed out.
 */
#include "Core/API/Context/APIUserContext.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Platform/Network/RequestPreparation.h"

std::shared_ptr<const APIUserContext> APIUserContext::current()
{
    const std::optional<QString> session = APIEnvironment::sessionToken();
    if (!session || session->isEmpty())
        return nullptr;
    return std::shared_ptr<const APIUserContext>(new APIUserContext(*session));
}

bool APIUserContext::hasSession()
{
    return APIEnvironment::hasSessionToken();
}

void APIUserContext::read(std::function<void(std::shared_ptr<const APIUserContext>)> then)
{
    // The session is looked up inside the callback, after the preparation, so `then` gets the
    // state of that moment, which may be null.
    Platform::RequestPreparation::prepare([then = std::move(then)] { then(current()); });
}
