#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariantMap>

#include <any>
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

private:
    std::mutex lock;
    std::vector<ObserverToken> observers;
};

} // namespace Platform
