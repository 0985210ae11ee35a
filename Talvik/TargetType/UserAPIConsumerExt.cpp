#include "Talvik/TargetType/UserAPIConsumerExt.h"

#include "Core/Module/Notification/Notifiable.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/Response/User/UserContactsWithWeatherResponse.h"

void UserAPIConsumerExt::reloadContacts(const UserAPIConsumer &consumer, std::function<void(bool loaded)> done)
{
    consumer.userApiProvider().request<UserContactsWithWeatherResponse>(
        UserAPI::contactsWithWeather(), nullptr,
        [done = std::move(done)](Platform::Result<UserContactsWithWeatherResponse, Platform::RequestError> r) {
            if (r) {
                Store::User::setList(r.value().contacts);
                NotificationCenterExt::post(NotificationNameExt::contactsLoaded());
            }
            if (done)
                done(bool(r));
        });
}
