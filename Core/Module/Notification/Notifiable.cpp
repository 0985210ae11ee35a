#include "Core/Module/Notification/Notifiable.h"

namespace {
Platform::NotificationCenter &center()
{
    return Platform::NotificationCenter::defaultCenter();
}
} // namespace

void Notifiable::registerFor(const Name &name, NotificationBlock block)
{
    if (observers.contains(name))
        return;
    observers.emplace(name, center().addObserver(name, std::move(block)));
}

void Notifiable::registerFor(const Name &name, ObjectBlock block)
{
    registerFor(name, NotificationBlock([block = std::move(block)](const Platform::Notification &notification) {
                    if (block)
                        block(notification.object);
                }));
}

void Notifiable::registerFor(const Name &name, EmptyBlock block)
{
    registerFor(name, ObjectBlock([block = std::move(block)](const std::any &) {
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

void post(const Platform::NotificationName &notification, std::any object)
{
    center().post(notification, std::move(object));
}

} // namespace NotificationCenterExt
