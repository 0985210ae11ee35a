#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <memory>

// A reference to a delegate that never keeps it alive: a delegate held by shared_ptr is watched through a weak_ptr,
// a Qt object (a widget adopting the protocol) through a QPointer. lock() gives nothing once the delegate is gone.
template <class T>
class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(std::nullptr_t) { }
    template <class U>
    requires std::convertible_to<U *, T *> WeakDelegate(const std::shared_ptr<U> &delegate)
        : shared(std::shared_ptr<T>(delegate))
    {
    }
    template <class Q>
    requires std::derived_from<Q, QObject> && std::derived_from<Q, T> WeakDelegate(Q *delegate)
        : object(delegate)
        , raw(delegate)
    {
    }

    // The delegate for the length of one call; the pointer owns nothing when the delegate is a Qt object.
    std::shared_ptr<T> lock() const
    {
        if (raw)
            return object ? std::shared_ptr<T>(std::shared_ptr<void>(), raw) : nullptr;
        return shared.lock();
    }
    explicit operator bool() const { return lock() != nullptr; }

private:
    std::weak_ptr<T> shared;
    QPointer<QObject> object;
    T *raw = nullptr;
};
