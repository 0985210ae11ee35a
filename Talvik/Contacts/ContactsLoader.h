#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Core/Model/User.h"
#include "Platform/Foundation/Guarded.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>

class RequestScope;

// The logged-in relative's family contacts, a part of the account: asks for them with the weather at each one's
// place, keeps them in the store and tells its observers the list it now holds.
class ContactsLoader : public QObject, public UserAPIConsumer {
    Q_OBJECT
public:
    explicit ContactsLoader(RequestScope &requests);
    // Each reload still under way hears that nothing was stored.
    ~ContactsLoader() override;

    // `done` hears whether the reply was stored: false on a failure, which leaves the stored list as it was, and
    // when the account goes before the reply.
    void reload(std::function<void(bool loaded)> done = {});

    // The stored contacts.
    QList<UserPtr> contacts() const;

signals:
    // A reply was stored: these are the contacts, each listed once.
    void loaded(const QList<UserPtr> &contacts);

private:
    RequestScope &requests;
    quint64 sent = 0;
    std::map<quint64, std::function<void(bool)>> owed;
    Platform::Lifetime lifetime;
};
