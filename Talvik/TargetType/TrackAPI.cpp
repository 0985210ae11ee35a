/*
 * Maps each tracking signal to its path and attaches the user context current at the time of the
 * call. The provider is a function-local static, created on first use and shared from then on.
 */
#include "Talvik/TargetType/TrackAPI.h"

#include "Core/API/Context/APIUserContext.h"

QString TrackAPI::path() const
{
    switch (kind) {
    case Case::appOpen:
        return QStringLiteral("/track/app_open");
    case Case::marketingPushOpen:
        return QStringLiteral("/track/marketing_push_open");
    }
    return {};
}

APIContextPointer TrackAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<TrackAPI> &TrackAPIConsumer::trackApiProvider() const
{
    static const APIProvider<TrackAPI> provider;
    return provider;
}
