/*
 * Turns each user operation into a request value: a factory picks the case and fills the form,
 * then path() maps the case to its endpoint, parameters() hands over the form and context()
 * supplies the current user's context. A new operation therefore needs an enum case, a factory and
 * a branch in path(), plus a mention in onlyReads() if it only reads. UserAPIConsumer gives access
 * to the one provider shared by its callers.
 */
#include "Core/API/TargetType/UserAPI.h"

#include "Core/API/Context/APIUserContext.h"

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

UserAPI UserAPI::contactRemove(qint64 userID)
{
    UserAPI api(Case::contactRemove);
    api.form = {{key("target_id"), userID}};
    return api;
}

UserAPI UserAPI::emailAdd(const QString &value)
{
    UserAPI api(Case::emailAdd);
    api.form = {{key("email_value"), value}};
    return api;
}

// Both addresses travel under their own names here, not under the "email_value" that the other
// e-mail operations use.
UserAPI UserAPI::emailUpdate(const QString &valueExisting, const QString &valueNew)
{
    UserAPI api(Case::emailUpdate);
    api.form = {{key("email_value_existing"), valueExisting}, {key("email_value_new"), valueNew}};
    return api;
}

UserAPI UserAPI::emailPrimary(const QString &value)
{
    UserAPI api(Case::emailPrimary);
    api.form = {{key("email_value"), value}};
    return api;
}

UserAPI UserAPI::emailRemove(const QString &value)
{
    UserAPI api(Case::emailRemove);
    api.form = {{key("email_value"), value}};
    return api;
}

UserAPI UserAPI::phoneAdd(const QString &value, const QString &country)
{
    UserAPI api(Case::phoneAdd);
    api.form = {{key("phone_value"), value}, {key("phone_country"), country}};
    return api;
}

// Only the new number comes with a country; the existing one is identified by its value alone, as
// in phoneRemove().
UserAPI UserAPI::phoneUpdate(const QString &valueExisting, const QString &valueNew, const QString &countryNew)
{
    UserAPI api(Case::phoneUpdate);
    api.form = {{key("phone_value_existing"), valueExisting},
                {key("phone_value_new"), valueNew},
                {key("phone_country_new"), countryNew}};
    return api;
}

UserAPI UserAPI::phonePrimary(const QString &value, const QString &country)
{
    UserAPI api(Case::phonePrimary);
    api.form = {{key("phone_value"), value}, {key("phone_country"), country}};
    return api;
}

UserAPI UserAPI::phoneRemove(const QString &value)
{
    UserAPI api(Case::phoneRemove);
    api.form = {{key("phone_value"), value}};
    return api;
}

UserAPI UserAPI::setPicture(qint64 mediaID)
{
    UserAPI api(Case::setPicture);
    api.form = {{key("media_id"), mediaID}};
    return api;
}

// Starts from an empty form and adds only the fields that are set. Presence is decided by the
// optional, not by its content: a firstname holding an empty string is still sent, while an unset
// one leaves no key. A profile with nothing set gives an empty form.
UserAPI UserAPI::setProfile(const Profile &profile)
{
    UserAPI api(Case::setProfile);
    if (profile.firstname)
        api.form.insert(key("firstname"), *profile.firstname);
    if (profile.lastname)
        api.form.insert(key("lastname"), *profile.lastname);
    if (profile.birthday)
        api.form.insert(key("birthday"), *profile.birthday);
    // The enum goes out as its raw value, not as its ordinal.
    if (profile.gender)
        api.form.insert(key("gender"), rawValue(*profile.gender));
    if (profile.language)
        api.form.insert(key("language"), *profile.language);
    if (profile.locationID)
        api.form.insert(key("location_id"), *profile.locationID);
    return api;
}

QString UserAPI::path() const
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // to a case added without a path.
    switch (kind) {
    case Case::contactRemove:
        return QStringLiteral("/user/contact_remove");
    case Case::emailAdd:
        return QStringLiteral("/user/email_add");
    case Case::emailUpdate:
        return QStringLiteral("/user/email_update");
    case Case::emailPrimary:
        return QStringLiteral("/user/email_primary");
    case Case::emailRemove:
        return QStringLiteral("/user/email_remove");
    case Case::phoneAdd:
        return QStringLiteral("/user/phone_add");
    case Case::phoneUpdate:
        return QStringLiteral("/user/phone_update");
    case Case::phonePrimary:
        return QStringLiteral("/user/phone_primary");
    case Case::phoneRemove:
        return QStringLiteral("/user/phone_remove");
    case Case::setPicture:
        return QStringLiteral("/user/set_picture");
    case Case::setProfile:
        return QStringLiteral("/user/set_profile");
    case Case::contactsWithWeather:
        return QStringLiteral("/user/contacts_with_weather");
    case Case::profileWithWeather:
        return QStringLiteral("/user/profile_with_weather");
    }
    // Reached only if kind holds a value outside the enum; the path is then a null string.
    return {};
}

// Empty for contactsWithWeather and profileWithWeather, whose factories set nothing but the case.
Platform::Parameters UserAPI::parameters() const
{
    return form;
}

// Looked up at the time of the call, not stored when the request value is made.
APIContextPointer UserAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<UserAPI> &UserAPIConsumer::userApiProvider() const
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every consumer that doesn't override this method shares it.
    static const APIProvider<UserAPI> provider;
    return provider;
}
