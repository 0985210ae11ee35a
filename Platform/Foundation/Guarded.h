#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace Platform {

// A callback that runs only while its receiver lives, for anything that may call back after the screen or view that
// asked for it has gone: request completions, animation and transition completions, queued work. It holds the
// receiver weakly, so it never keeps a closed screen alive, and strongly while it runs, so the receiver cannot go
// in the middle. Work that must happen even after the receiver has gone belongs outside the guarded part:
//     provider.request<Reply>(target, self, [guard = Platform::guarded(self, [this](auto r) { show(r); })](auto r) {
//         PostCache::remove(id); // still happens
//         guard(r);
//     });
template <typename T, typename F>
auto guarded(std::weak_ptr<T> receiver, F function)
{
    return [receiver = std::move(receiver), function = std::move(function)](auto &&...arguments) mutable {
        if (const std::shared_ptr<T> alive = receiver.lock())
            std::invoke(function, std::forward<decltype(arguments)>(arguments)...);
    };
}

template <typename T, typename F>
auto guarded(const std::shared_ptr<T> &receiver, F function)
{
    return guarded(std::weak_ptr<T>(receiver), std::move(function));
}

// What an object that neither a shared pointer nor Qt owns (a part of the app mixed into a process-wide object, a
// loader a screen keeps by value) guards its work with: a member that lives exactly as long as the object. A copy
// of the object has a lifetime of its own.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime &) { }
    Lifetime &operator=(const Lifetime &) { return *this; }

    std::weak_ptr<const void> weak() const { return token; }

private:
    std::shared_ptr<const int> token = std::make_shared<const int>(0);
};

template <typename F>
auto guarded(const Lifetime &receiver, F function)
{
    return guarded(receiver.weak(), std::move(function));
}

// The same for a Qt object that no shared pointer holds (a view): it runs only while the object exists.
template <typename T, typename F>
requires std::derived_from<T, QObject>
auto guarded(T *receiver, F function)
{
    return [receiver = QPointer<T>(receiver), function = std::move(function)](auto &&...arguments) mutable {
        if (receiver)
            std::invoke(function, std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace Platform
