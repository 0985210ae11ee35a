#include "Talvik/TargetType/UserAPIConsumerExt.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/FirstPaint.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/Response/User/UserContactsWithWeatherResponse.h"

void UserAPIConsumerExt::reloadContacts(const UserAPIConsumer &consumer, std::function<void(bool loaded)> done)
{
    // The session the request goes out with, read when it is sent (after the window's first paint at launch).
    const auto session = std::make_shared<QString>();
    Platform::FirstPaint::whenPainted([session] { *session = APIEnvironment::sessionToken().value_or(QString()); });
    consumer.userApiProvider().request<UserContactsWithWeatherResponse>(
        UserAPI::contactsWithWeather(), nullptr,
        [session, done = std::move(done)](Platform::Result<UserContactsWithWeatherResponse, Platform::RequestError> r) {
            // After logout, or once another account has logged in, these are no longer the family of the one stored.
            const bool current = APIEnvironment::sessionToken().value_or(QString()) == *session;
            if (r && current) {
                Store::User::setList(r.value().contacts);
                NotificationCenterExt::post(NotificationNameExt::contactsLoaded());
            }
            if (done)
                done(r && current);
        });
}
