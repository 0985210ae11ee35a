#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <concepts>
#include <functional>
#include <map>
#include <type_traits>

// Lets an object observe notifications of the default centre, at most one observer per name, and remove them again
// by name. Blocks run on the posting thread. Register and unregister from one thread, as a rule the main thread.
// Whatever is still registered is removed when the object goes, so a block never outlives it. Adopt it virtually
// (`public virtual Notifiable`), so that an object adopting it through several protocols keeps one set of observers.
//
// The product's notifications are typed events (`Platform::NotificationEvent<Payload>`, declared with their payload
// in `Core/Module/Notification/NotificationName.h` and beside the features that post them): the block takes the
// payload, or nothing. A plain name (the keyboard's) gives the whole notification.
class Notifiable {
public:
    using Name = Platform::NotificationName;
    using NotificationBlock = std::function<void(const Platform::Notification &)>;
    using EmptyBlock = std::function<void()>;

    // A name that is already registered keeps its first block; the new one is dropped.
    void registerFor(const Name &name, NotificationBlock block);
    void registerFor(const Name &name, EmptyBlock block);

    template <class Payload, class Block>
    requires(std::invocable<Block &> || std::invocable<Block &, const Payload &>) void registerFor(
        const Platform::NotificationEvent<Payload> &event, Block block)
    {
        if (observers.contains(event.name))
            return;
        observers.emplace(event.name, center().addObserver(event, std::move(block)));
    }

    // Does nothing for a name that is not registered.
    void unregisterFrom(const Name &name);
    template <class Payload>
    void unregisterFrom(const Platform::NotificationEvent<Payload> &event)
    {
        unregisterFrom(event.name);
    }

protected:
    Notifiable() = default;
    ~Notifiable();
    Notifiable(const Notifiable &) = delete;
    Notifiable &operator=(const Notifiable &) = delete;

    // The observers of this object by name.
    std::map<Name, Platform::NotificationCenter::ObserverToken> observers;

private:
    static Platform::NotificationCenter &center();
};

namespace NotificationCenterExt {

// Posts the event on the default centre with its payload; every observer has run when this returns.
template <class Payload>
requires(!std::is_void_v<Payload>) void post(const Platform::NotificationEvent<Payload> &event,
                                             const std::type_identity_t<Payload> &payload)
{
    Platform::NotificationCenter::defaultCenter().post(event, payload);
}
void post(const Platform::NotificationEvent<void> &event);

} // namespace NotificationCenterExt
