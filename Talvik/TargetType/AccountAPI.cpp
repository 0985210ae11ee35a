/*
 * Maps each account request to its endpoint and supplies the device context it is sent with.
 */
#include "Talvik/TargetType/AccountAPI.h"

#include "Core/API/Context/APIDeviceContext.h"

QString AccountAPI::path() const
{
    switch (kind) {
    case Case::sendAuthLink:
        return QStringLiteral("/account/send_auth_link");
    case Case::status:
        return QStringLiteral("/account/status");
    }
    return {};
}

APIContextPointer AccountAPI::context() const
{
    return APIDeviceContext::current();
}

const APIProvider<AccountAPI> &AccountAPIConsumer::accountApiProvider() const
{
    // Built on the first call, then shared by all consumers until the program ends.
    static const APIProvider<AccountAPI> provider;
    return provider;
}
