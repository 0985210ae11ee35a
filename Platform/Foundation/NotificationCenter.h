#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariantMap>

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

// The name of a notification. Names are compared by their text.
struct NotificationName {
    QString rawValue;

    NotificationName() = default;
    explicit NotificationName(QString rawValue)
        : rawValue(std::move(rawValue))
    {
    }

    friend bool operator==(const NotificationName &, const NotificationName &) = default;
    friend auto operator<=>(const NotificationName &a, const NotificationName &b)
    {
        return a.rawValue.compare(b.rawValue) <=> 0;
    }
};

inline size_t qHash(const NotificationName &name, size_t seed = 0) noexcept
{
    return qHash(name.rawValue, seed);
}

// A notification name bound to the one payload its posts carry (`void`: none). Declaring a name as an event makes
// posting and observing it type-checked: a post takes exactly the payload, an observer gets it as that type.
template <class Payload = void>
struct NotificationEvent {
    NotificationName name;

    explicit NotificationEvent(QString rawValue)
        : name(std::move(rawValue))
    {
    }
};

// One posted notification: its name, the object it was posted with (empty for none) and its user information.
struct Notification {
    NotificationName name;
    std::any object;
    QVariantMap userInfo;
};

// Block observers by name, delivered synchronously on the posting thread in the order they were added. Every
// operation may be called from any thread, including from inside an observer.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification &)>;

    // What adding an observer returns; hand it back to remove the observer.
    class Token;
    using ObserverToken = std::shared_ptr<Token>;

    // The process-wide centre.
    static NotificationCenter &defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // Observes every post of the name, from any sender.
    ObserverToken addObserver(const NotificationName &name, Observer block);

    // After this returns the observer is not called again and, unless it is this very thread that is running it,
    // is not running either. Removing a removed or empty token does nothing.
    void removeObserver(const ObserverToken &token);

    // Runs every observer of the name that is registered when the post starts; returns after all have run.
    void post(const NotificationName &name, std::any object = {}, QVariantMap userInfo = {});

    // The typed forms: the block takes the event's payload (or nothing, for an event without one, or for an observer
    // that only needs to know; or the whole notification), and a post hands exactly the payload.
    template <class Payload, class Block>
    requires(std::invocable<
                 Block &> || std::invocable<Block &, const Payload &> || std::invocable<Block &, const Notification &>)
        ObserverToken addObserver(const NotificationEvent<Payload> &event, Block block)
    {
        if constexpr (std::invocable<Block &, const Notification &>)
            return addObserver(event.name, Observer(std::move(block)));
        else
            return addObserver(event.name,
                               Observer([block = std::move(block)](const Notification &notification) mutable {
                                   if constexpr (std::invocable<Block &>)
                                       block();
                                   else if (const auto *payload = std::any_cast<Payload>(&notification.object))
                                       block(*payload);
                               }));
    }
    template <class Payload>
    requires(!std::is_void_v<Payload>) void post(const NotificationEvent<Payload> &event,
                                                 const std::type_identity_t<Payload> &payload)
    {
        post(event.name, std::any(payload));
    }
    void post(const NotificationEvent<void> &event) { post(event.name); }

private:
    std::mutex lock;
    std::vector<ObserverToken> observers;
};

} // namespace Platform
