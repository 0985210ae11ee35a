/*
 * Builds the invitation requests, from answering one to signing up with one or sending one. Each
 * factory sets the kind and fills only the members that kind needs, some of them inside the
 * Registration or Invitation struct. parameters() must therefore read from the same place the
 * factory wrote to, and context() chooses between device and login by kind. Every request also
 * names the client.
 */
#include "Talvik/TargetType/InviteAPI.h"

#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/Context/APIUserContext.h"

namespace {

const QString inviteClient = QStringLiteral("talvik");

// An absent optional is an invalid value, which the form encoding leaves out.
QVariant optionalValue(const std::optional<QString> &value)
{
    // Only an absent value becomes invalid. An optional holding an empty string still gives a
    // valid QVariant, so callers should pass nullopt for a field they want left out.
    return value ? QVariant(*value) : QVariant();
}

} // namespace

QString rawValue(InviteConnectMode)
{
    // The argument is ignored because the enum has a single mode. A second mode would need its own
    // text here, a match in fromRawValue, and a way into the send request, which names allContacts
    // itself.
    return QStringLiteral("all_contacts");
}

template <>
std::optional<InviteConnectMode> fromRawValue<InviteConnectMode>(const QString &raw)
{
    if (raw == QLatin1String("all_contacts"))
        return InviteConnectMode::allContacts;
    return std::nullopt;
}

InviteAPI InviteAPI::check(QString key)
{
    InviteAPI target(Case::check);
    target.key = std::move(key);
    return target;
}

InviteAPI InviteAPI::claim(QString key)
{
    InviteAPI target(Case::claim);
    target.key = std::move(key);
    return target;
}

InviteAPI InviteAPI::fetch(QString key, QString email)
{
    InviteAPI target(Case::fetch);
    target.key = std::move(key);
    // The address is kept in the invitation struct, which otherwise serves send; parameters()
    // reads it back from there for a fetch.
    target.invitation.email = std::move(email);
    return target;
}

InviteAPI InviteAPI::registerAccount(Registration registration)
{
    InviteAPI target(Case::registerAccount);
    // The invitation key travels inside the registration, and the target's own key member stays
    // empty.
    target.registration = std::move(registration);
    return target;
}

InviteAPI InviteAPI::reject(QString key)
{
    InviteAPI target(Case::reject);
    target.key = std::move(key);
    return target;
}

InviteAPI InviteAPI::send(Invitation invitation)
{
    InviteAPI target(Case::send);
    target.invitation = std::move(invitation);
    return target;
}

QString InviteAPI::path() const
{
    switch (kind) {
    case Case::check:
        return QStringLiteral("/invite/check");
    case Case::claim:
        return QStringLiteral("/invite/claim");
    case Case::fetch:
        return QStringLiteral("/invite/fetch");
    case Case::registerAccount:
        return QStringLiteral("/invite/register");
    case Case::reject:
        return QStringLiteral("/invite/reject");
    case Case::send:
        return QStringLiteral("/invite/send");
    }
    return {};
}

Platform::Parameters InviteAPI::parameters() const
{
    switch (kind) {
    // These three differ only in their path; the key alone tells the backend which invitation is
    // meant.
    case Case::check:
    case Case::claim:
    case Case::reject:
        return {{QStringLiteral("client"), inviteClient}, {QStringLiteral("key"), key}};
    case Case::fetch:
        return {{QStringLiteral("client"), inviteClient},
                {QStringLiteral("key"), key},
                {QStringLiteral("email"), invitation.email}};
    case Case::registerAccount:
        return {{QStringLiteral("client"), inviteClient},
                {QStringLiteral("key"), registration.key},
                {QStringLiteral("firstname"), registration.firstName},
                {QStringLiteral("lastname"), registration.lastName},
                {QStringLiteral("gender"), rawValue(registration.gender)},
                {QStringLiteral("language"), registration.language},
                {QStringLiteral("email"), registration.email},
                {QStringLiteral("phone"), optionalValue(registration.phone)},
                {QStringLiteral("birthday"), optionalValue(registration.birthday)}};
    // No key is sent, since this request starts a new invitation. Phone and birthday may be
    // absent; the names and the address are always put in.
    case Case::send:
        return {{QStringLiteral("client"), inviteClient},
                {QStringLiteral("email"), invitation.email},
                {QStringLiteral("connect_mode"), rawValue(InviteConnectMode::allContacts)},
                {QStringLiteral("firstname"), invitation.firstName},
                {QStringLiteral("lastname"), invitation.lastName},
                {QStringLiteral("phone"), optionalValue(invitation.phone)},
                {QStringLiteral("birthday"), optionalValue(invitation.birthday)}};
    }
    return {};
}

APIContextPointer InviteAPI::context() const
{
    // These two serve people who have no login yet, so they must not depend on a user session. A
    // new kind falls through to the login session unless it is added here.
    if (kind == Case::fetch || kind == Case::registerAccount)
        return APIDeviceContext::current();
    return APIUserContext::current();
}

const APIProvider<InviteAPI> &InviteAPIConsumer::inviteApiProvider() const
{
    static const APIProvider<InviteAPI> provider;
    return provider;
}
