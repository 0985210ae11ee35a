#include "Core/API/TargetType/UserAPI.h"

#include "Core/API/Context/APIUserContext.h"

UserAPI UserAPI::setPicture(qint64 mediaID)
{
    UserAPI api(Case::setPicture);
    api.mediaID = mediaID;
    return api;
}

QString UserAPI::path() const
{
    switch (kind) {
    case Case::setPicture:
        return QStringLiteral("/user/set_picture");
    case Case::contactsWithWeather:
        return QStringLiteral("/user/contacts_with_weather");
    }
    return {};
}

Platform::Parameters UserAPI::parameters() const
{
    switch (kind) {
    case Case::setPicture:
        return {{QStringLiteral("media_id"), mediaID}};
    case Case::contactsWithWeather:
        return {};
    }
    return {};
}

APIContextPointer UserAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<UserAPI> &UserAPIConsumer::userApiProvider() const
{
    static const APIProvider<UserAPI> provider;
    return provider;
}
