/*
 * Builds three families of requests: the user's notifications, a push request carrying a tag, and
 * the report that a tagged push was received. The first two go out with the login session. The
 * report takes its server address from the environment configuration and uses a BasicAPIProvider
 * instead of an APIProvider. Times are taken from DateFormatEnvironment when the fields are built,
 * not when the request object is made.
 */
#include "Talvik/TargetType/NotificationAPI.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/Extension/Date/DateExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Shared/EnvConfig.h"

QString NotificationAPI::path() const
{
    switch (kind) {
    case Case::dismissed:
        return QStringLiteral("/notification/dismissed");
    case Case::list:
        return QStringLiteral("/notification/list");
    case Case::opened:
        return QStringLiteral("/notification/opened");
    case Case::setPreference:
        return QStringLiteral("/notification/set_preference");
    case Case::dismissAll:
        return QStringLiteral("/notification/dismiss_all");
    case Case::preferences:
        return QStringLiteral("/notification/preferences");
    }
    return {};
}

Platform::Parameters NotificationAPI::parameters() const
{
    Platform::Parameters fields;
    // Read once before the switch, although only dismissed, opened and dismissAll send it. Calling
    // parameters() again later gives a later timestamp.
    const QString now = DateExt::apiString(Platform::DateFormatEnvironment::now());
    switch (kind) {
    case Case::dismissed:
    case Case::opened:
        fields.insert(QStringLiteral("notify_id"), notifyID);
        fields.insert(QStringLiteral("timestamp"), now);
        break;
    case Case::list:
        fields.insert(QStringLiteral("limit"), pageLimit);
        // The key is inserted even when no date is set, unlike an optional passed through
        // optionalParameter.
        fields.insert(QStringLiteral("before"), before ? DateExt::apiString(*before) : QString());
        break;
    case Case::setPreference:
        fields.insert(QStringLiteral("key"), key);
        // Written as a word, as in the game requests, not as a boolean value.
        fields.insert(QStringLiteral("value"), flag ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Case::dismissAll:
        fields.insert(QStringLiteral("timestamp"), now);
        break;
    case Case::preferences:
        break;
    }
    return fields;
}

APIContextPointer NotificationAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<NotificationAPI> &NotificationAPIConsumer::notificationApiProvider() const
{
    static const APIProvider<NotificationAPI> provider;
    return provider;
}

Platform::Parameters PushAPI::parameters() const
{
    Platform::Parameters fields;
    // The tag may be absent here, whereas the received report below inserts its tag directly.
    fields.insert(QStringLiteral("tag"), optionalParameter(tagValue));
    return fields;
}

APIContextPointer PushAPI::context() const
{
    return APIUserContext::current();
}

const APIProvider<PushAPI> &PushAPIConsumer::pushApiProvider() const
{
    static const APIProvider<PushAPI> provider;
    return provider;
}

QUrl QuabbitAPI::baseURL() const
{
    // Read from the configuration on each call, so no address is stored in the request.
    return QUrl(EnvConfig::baseUrlQuabbit());
}

Platform::Parameters QuabbitAPI::parameters() const
{
    Platform::Parameters fields;
    fields.insert(QStringLiteral("client"), QStringLiteral("talvik"));
    fields.insert(QStringLiteral("event"), QStringLiteral("received"));
    fields.insert(QStringLiteral("tag"), tagValue);
    // Milliseconds since 1970 as a double. This loses nothing: present values are near 1.8
    // trillion, and a double holds whole numbers exactly up to 2 to the power 53, about 9000
    // trillion.
    fields.insert(QStringLiteral("timestamp_ms"), double(Platform::DateFormatEnvironment::now().toMSecsSinceEpoch()));
    return fields;
}

const BasicAPIProvider<QuabbitAPI> &QuabbitAPIConsumer::quabbitApiProvider() const
{
    static const BasicAPIProvider<QuabbitAPI> provider;
    return provider;
}
