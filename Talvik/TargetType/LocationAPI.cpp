/*
 * Builds the place search: one fixed path, the term as its only field, and the login session. The
 * term is stored unchanged, so any trimming or minimum length is up to the caller.
 */
#include "Talvik/TargetType/LocationAPI.h"

#include "Core/API/Context/APIUserContext.h"

LocationAPI LocationAPI::search(const QString &term)
{
    LocationAPI api;
    api.term = term;
    return api;
}

QString LocationAPI::path() const
{
    return QStringLiteral("/location/search");
}

Platform::Parameters LocationAPI::parameters() const
{
    return {{QStringLiteral("term"), term}};
}

APIContextPointer LocationAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<LocationAPI> &LocationAPIConsumer::locationApiProvider() const
{
    static const APIProvider<LocationAPI> provider;
    return provider;
}
