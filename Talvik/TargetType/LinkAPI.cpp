/*
 * Gives each link request its path and fields, and sends all of them with the login session. The
 * kind set by the factory decides which members are read.
 */
#include "Talvik/TargetType/LinkAPI.h"

#include "Core/API/Context/APIUserContext.h"

QString LinkAPI::path() const
{
    switch (kind) {
    case Case::disable:
        return QStringLiteral("/link/disable");
    case Case::facebook:
        return QStringLiteral("/link/facebook");
    case Case::list:
        return QStringLiteral("/link/list");
    }
    return {};
}

Platform::Parameters LinkAPI::parameters() const
{
    Platform::Parameters fields;
    switch (kind) {
    case Case::disable:
        fields.insert(QStringLiteral("link_id"), linkID);
        break;
    case Case::facebook:
        fields.insert(QStringLiteral("token"), token);
        // Sent as a number: facebook(token, true) gives reenable 1, and false gives 0, so the
        // field is present either way.
        fields.insert(QStringLiteral("reenable"), reEnable ? 1 : 0);
        break;
    case Case::list:
        break;
    }
    return fields;
}

APIContextPointer LinkAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<LinkAPI> &LinkAPIConsumer::linkApiProvider() const
{
    static const APIProvider<LinkAPI> provider;
    return provider;
}
