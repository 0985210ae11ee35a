/*
 * Loads and saves the current user's profile through one shared path. Both requests go through
 * send, which differs only in the reply type: a success stores the returned user, emits loaded and
 * then calls the completion, while a failure reaches the completion alone and leaves the stored
 * user untouched.
 */
#include "Talvik/Contacts/ProfileModel.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/Response/User/UserResponses.h"

ProfileModel::ProfileModel(RequestScope &requests)
    : requests(requests)
{
}

UserPtr ProfileModel::profile() const
{
    return Store::User::current();
}

void ProfileModel::load(Completion done)
{
    send<UserProfileWithWeatherResponse>(UserAPI::profileWithWeather(), std::move(done));
}

void ProfileModel::save(const UserAPI::Profile &changes, Completion done)
{
    send<UserSetProfileResponse>(UserAPI::setProfile(changes), std::move(done));
}

template <typename Reply>
void ProfileModel::send(const UserAPI &target, Completion done)
{
    requests.request<Reply>(
        userApiProvider(), target, nullptr,
        Platform::guarded(lifetime, [this, done = std::move(done)](Platform::Result<Reply, Platform::RequestError> r) {
            if (!r) {
                if (done)
                    done(Platform::Result<UserPtr, Platform::RequestError>::failure(std::move(r).error()));
                return;
            }
            const UserPtr user = std::move(r).value().user;
            // Stored before the signal, so an observer that calls profile() from its slot reads
            // the new user.
            Store::User::setCurrent(user);
            emit loaded(user);
            if (done)
                done(Platform::Result<UserPtr, Platform::RequestError>::success(user));
        }));
}
