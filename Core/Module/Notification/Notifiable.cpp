/*
 * Ties observers to the lifetime of the object that registered them: the centre's token is stored
 * under the name, and unregistering or destruction hands it back.
 */
#include "Core/Module/Notification/Notifiable.h"

Platform::NotificationCenter &Notifiable::center()
{
    return Platform::NotificationCenter::defaultCenter();
}

void Notifiable::registerFor(const Name &name, NotificationBlock block)
{
    // Checked before addObserver, because a token that emplace refused would be lost and its
    // observer could not be removed.
    if (observers.contains(name))
        return;
    observers.emplace(name, center().addObserver(name, std::move(block)));
}

void Notifiable::registerFor(const Name &name, EmptyBlock block)
{
    // An empty block still occupies the name; the check inside keeps a post from throwing
    // std::bad_function_call.
    registerFor(name, NotificationBlock([block = std::move(block)](const Platform::Notification &) {
                    if (block)
                        block();
                }));
}

void Notifiable::unregisterFrom(const Name &name)
{
    const auto found = observers.find(name);
    if (found == observers.end())
        return;
    center().removeObserver(found->second);
    observers.erase(found);
}

Notifiable::~Notifiable()
{
    for (const auto &[name, token] : observers)
        center().removeObserver(token);
}

namespace NotificationCenterExt {

void post(const Platform::NotificationEvent<void> &event)
{
    Platform::NotificationCenter::defaultCenter().post(event);
}

} // namespace NotificationCenterExt
