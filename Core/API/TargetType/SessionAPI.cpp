#include "Core/API/TargetType/SessionAPI.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Provider/APIProvider.h"

QString SessionAPI::path() const
{
    switch (kind) {
    case Case::destroy:
        return QStringLiteral("/session/destroy");
    }
    return {};
}

APIContextPointer SessionAPI::context() const
{
    return APIUserContext::current();
}

void sendSessionDestroy()
{
    // The session family's provider of the user model, made once.
    static const APIProvider<SessionAPI> provider;
    provider.request<SessionDestroyResponse>(SessionAPI::destroy());
}
