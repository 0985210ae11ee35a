/*
 * Describes the session requests and decodes the login reply. The two generic texts, first and
 * second, take their meaning from the case, so each factory must match its branch in parameters().
 * The case also selects the context that authenticates the call. Ending a session has its own
 * sending function, with a provider and request scope apart from those the consumer hands out.
 */
#include "Core/API/TargetType/SessionAPI.h"

#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Model/User.h"

namespace {

const QString client = QStringLiteral("talvik");

} // namespace

QString SessionAPI::path() const
{
    switch (kind) {
    case Case::fromPassword:
        return QStringLiteral("/session/from_password");
    case Case::fromToken:
        return QStringLiteral("/session/from_token");
    case Case::fromUpgrade:
        return QStringLiteral("/session/from_upgrade");
    case Case::check:
        return QStringLiteral("/session/check");
    case Case::destroy:
        return QStringLiteral("/session/destroy");
    case Case::createForClient:
        return QStringLiteral("/session/create_for_client");
    }
    return {};
}

// The member first is the email, the login token or the old session, by case; second is used for
// the password alone.
Platform::Parameters SessionAPI::parameters() const
{
    switch (kind) {
    case Case::fromPassword:
        return {
            {QStringLiteral("client"), client}, {QStringLiteral("email"), first}, {QStringLiteral("password"), second}};
    case Case::fromToken:
        return {{QStringLiteral("client"), client}, {QStringLiteral("token"), first}};
    case Case::fromUpgrade:
        return {{QStringLiteral("new_client"), client},
                {QStringLiteral("old_client"), QStringLiteral("porvath")},
                {QStringLiteral("old_session"), first},
                {QStringLiteral("identifier"), optionalParameter(APIEnvironment::deviceIdentifier())}};
    // The new session is meant for a different client, so this case names that one and not the
    // constant the logins send.
    case Case::createForClient:
        return {{QStringLiteral("client"), QStringLiteral("pimbrel")}};
    // Neither needs a field: the session concerned is the one in the "x-auth-session" header.
    case Case::check:
    case Case::destroy:
        return {};
    }
    return {};
}

APIContextPointer SessionAPI::context() const
{
    if (kind == Case::fromToken)
        return APIDeviceContext::current();
    return APIUserContext::current();
}

SessionLoginResponse SessionLoginResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    // Braces evaluate from left to right, so a reply lacking both fields fails on "session" first.
    return {c.decode<QString>(QStringLiteral("session")), c.decode<std::shared_ptr<User>>(QStringLiteral("user"))};
}

const APIProvider<SessionAPI> &SessionAPIConsumer::sessionApiProvider() const
{
    static const APIProvider<SessionAPI> provider;
    return provider;
}

void sendSessionDestroy()
{
    // The data layer keeps its own provider for the end of a session. The request belongs to no account (it is sent
    // as the account ends) and nothing waits for its reply: it ends with the process.
    static const APIProvider<SessionAPI> provider;
    // Held by a pointer that is never deleted, so no destructor runs at exit while a request may
    // still be under way.
    static RequestScope *const requests = new RequestScope;
    requests->request<SessionDestroyResponse>(provider, SessionAPI::destroy());
}
