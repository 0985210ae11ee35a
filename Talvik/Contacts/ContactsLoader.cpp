/*
 * Fetches an account's contacts into the user store and tells each caller whether that worked.
 * Every reload has its own number, under which its callback waits in owed until the reply comes or
 * the loader is destroyed. A success fills the store, emits loaded and then runs the callback; a
 * failure leaves the stored list alone and passes false.
 */
#include "Talvik/Contacts/ContactsLoader.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Response/User/UserContactsWithWeatherResponse.h"

#include <QSet>

ContactsLoader::ContactsLoader(RequestScope &requests)
    : requests(requests)
{
}

// Callers still waiting get false, queued so that their code does not run inside the destructor.
ContactsLoader::~ContactsLoader()
{
    for (auto &[id, done] : owed)
        MainQueue::async([done = std::move(done)] { done(false); });
}

QList<UserPtr> ContactsLoader::contacts() const
{
    return Store::User::list();
}

void ContactsLoader::reload(std::function<void(bool loaded)> done)
{
    const quint64 id = ++sent;
    if (done)
        owed.emplace(id, std::move(done));
    requests.request<UserContactsWithWeatherResponse>(
        userApiProvider(), UserAPI::contactsWithWeather(), nullptr,
        Platform::guarded(lifetime,
                          [this, id](Platform::Result<UserContactsWithWeatherResponse, Platform::RequestError> r) {
                              std::function<void(bool)> done;
                              // The callback leaves owed before anything else runs, so it cannot
                              // be answered a second time by the destructor.
                              if (const auto found = owed.find(id); found != owed.end()) {
                                  done = std::move(found->second);
                                  owed.erase(found);
                              }
                              if (r) {
                                  // A contact the reply repeats is kept once, where it came first.
                                  QList<UserPtr> contacts;
                                  QSet<qint64> listed;
                                  // Ids 7, 3, 7 become 7, 3.
                                  for (const auto &contact : r.value().contacts) {
                                      if (contact && listed.contains(contact->id()))
                                          continue;
                                      if (contact)
                                          listed.insert(contact->id());
                                      contacts.append(contact);
                                  }
                                  Store::User::setList(contacts);
                                  emit loaded(contacts);
                              }
                              // Runs last, so that a caller searching the store finds the new
                              // list.
                              if (done)
                                  done(r.isSuccess());
                          }));
}
