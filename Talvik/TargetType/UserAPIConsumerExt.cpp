#include "Talvik/TargetType/UserAPIConsumerExt.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Notification/Name/ContactsNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Response/User/UserContactsWithWeatherResponse.h"

#include <QSet>

void UserAPIConsumerExt::reloadContacts(const UserAPIConsumer &consumer, std::function<void(bool loaded)> done)
{
    const auto session = APIEnvironment::sessionWhenSent();
    consumer.userApiProvider().request<UserContactsWithWeatherResponse>(
        UserAPI::contactsWithWeather(), nullptr,
        [session, done = std::move(done)](Platform::Result<UserContactsWithWeatherResponse, Platform::RequestError> r) {
            // After logout, or once another account has logged in, these are no longer the family of the one stored.
            const bool current = APIEnvironment::isCurrentSession(*session);
            if (r && current) {
                // A contact the reply repeats is kept once, where it came first.
                QList<Store::User::UserPtr> contacts;
                QSet<qint64> listed;
                for (const auto &contact : r.value().contacts) {
                    if (contact && listed.contains(contact->id()))
                        continue;
                    if (contact)
                        listed.insert(contact->id());
                    contacts.append(contact);
                }
                Store::User::setList(contacts);
                NotificationCenterExt::post(NotificationNameExt::contactsLoaded());
            }
            if (done)
                done(r && current);
        });
}
