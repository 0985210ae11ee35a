#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <type_traits>

// Lets an object observe notifications of the default centre by name, at most one observer per name, and remove
// them again by name. Blocks run on the posting thread. Register and unregister from one thread, as a rule the
// main thread. Whatever is still registered is removed when the object goes, so a block never outlives it.
// Adopt it virtually (`public virtual Notifiable`), so that an object adopting it through several protocols keeps one
// set of observers.
class Notifiable {
public:
    using Name = Platform::NotificationName;
    using NotificationBlock = std::function<void(const Platform::Notification &)>;
    using ObjectBlock = std::function<void(const std::any &)>;
    using EmptyBlock = std::function<void()>;

    // A name that is already registered keeps its first block; the new one is dropped.
    void registerFor(const Name &name, NotificationBlock block);
    // The block gets the notification's object, empty when it was posted without one.
    void registerFor(const Name &name, ObjectBlock block);
    void registerFor(const Name &name, EmptyBlock block);

    // Picks the form from what the callable takes: nothing, the object, or the whole notification.
    template <typename F>
    requires(
        !std::is_same_v<
            std::remove_cvref_t<F>,
            NotificationBlock> && !std::is_same_v<std::remove_cvref_t<F>, ObjectBlock> && !std::is_same_v<std::remove_cvref_t<F>, EmptyBlock>) void registerFor(const Name
                                                                                                                                                                    &name,
                                                                                                                                                                F &&block)
    {
        if constexpr (std::invocable<F &>)
            registerFor(name, EmptyBlock(std::forward<F>(block)));
        else if constexpr (std::invocable<F &, const std::any &>)
            registerFor(name, ObjectBlock(std::forward<F>(block)));
        else
            registerFor(name, NotificationBlock(std::forward<F>(block)));
    }

    // The block gets the notification's object when it is a T; a post with anything else, or nothing, is dropped.
    template <class T, typename F>
    void registerForObject(const Name &name, F &&block)
    {
        registerFor(name, ObjectBlock([block = std::forward<F>(block)](const std::any &object) {
                        if (const T *value = std::any_cast<T>(&object))
                            block(*value);
                    }));
    }

    // Does nothing for a name that is not registered.
    void unregisterFrom(const Name &name);

protected:
    Notifiable() = default;
    ~Notifiable();
    Notifiable(const Notifiable &) = delete;
    Notifiable &operator=(const Notifiable &) = delete;

    // The observers of this object by name.
    std::map<Name, Platform::NotificationCenter::ObserverToken> observers;
};

namespace NotificationCenterExt {

// Posts the name on the default centre with the object (empty for none) and no user information; every observer
// has run when this returns.
void post(const Platform::NotificationName &notification, std::any object = {});

} // namespace NotificationCenterExt
