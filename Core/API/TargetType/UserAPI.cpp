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
    }
    return {};
}

Platform::Parameters UserAPI::parameters() const
{
    switch (kind) {
    case Case::setPicture:
        return {{QStringLiteral("media_id"), mediaID}};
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
