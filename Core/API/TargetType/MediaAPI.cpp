/*
 * Gives the first upload step its path, ties it to the current user's context and holds the shared
 * provider.
 */
#include "Core/API/TargetType/MediaAPI.h"

#include "Core/API/Context/APIUserContext.h"

QString MediaAPI::path() const
{
    return QStringLiteral("/media/upload_initiate");
}

APIContextPointer MediaAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<MediaAPI> &MediaAPIConsumer::mediaApiProvider() const
{
    static const APIProvider<MediaAPI> provider;
    return provider;
}
