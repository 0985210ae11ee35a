#pragma once

#include "Core/API/TargetType/UserAPI.h"
#include "Core/Model/User.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/Foundation/Result.h"
#include "Platform/Network/RequestError.h"

#include <QObject>

#include <functional>

class RequestScope;

// The logged-in relative's own profile, a part of the account: loaded with the weather at their place and saved,
// stored as the current user, and told to its observers. Whoever shows the profile asks here; how a failure is shown
// stays with the one who asked.
class ProfileModel : public QObject, public UserAPIConsumer {
    Q_OBJECT
public:
    // The profile as stored, or the failure.
    using Completion = std::function<void(Platform::Result<UserPtr, Platform::RequestError>)>;

    explicit ProfileModel(RequestScope &requests);

    // The stored profile.
    UserPtr profile() const;

    // Asks for the profile; a reply is stored before `done` hears of it.
    void load(Completion done = {});
    // Saves the changed fields; the profile the server then holds is stored before `done` hears of it.
    void save(const UserAPI::Profile &changes, Completion done = {});

signals:
    // A profile from the server was stored.
    void loaded(const UserPtr &user);

private:
    template <typename Reply>
    void send(const UserAPI &target, Completion done);

    RequestScope &requests;
    Platform::Lifetime lifetime;
};
