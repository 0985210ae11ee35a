/*
 * Supplies the login session and the shared provider for the partner website list; the header
 * holds the rest.
 */
#include "Talvik/TargetType/ExternalResourceAPI.h"

#include "Core/API/Context/APIUserContext.h"

APIContextPointer ExternalResourceAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<ExternalResourceAPI> &ExternalResourceAPIConsumer::externalResourceApiProvider() const
{
    static const APIProvider<ExternalResourceAPI> provider;
    return provider;
}
