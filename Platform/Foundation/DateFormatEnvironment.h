#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace Platform {

// The device's clock, locale and time zone, as everything that formats or measures time sees them. Code reads the
// present moment, intervals and timers here, never from Qt or the standard library, so that a test can pin the
// clock and move it on instead of waiting:
//
//     DateFormatEnvironment::setNow(start);           // the clock stops at `start`; timers wait for advance()
//     DateFormatEnvironment::advance(90s);            // fires what came due, in order, each at its own time
//     DateFormatEnvironment::setNow(std::nullopt);    // the clock runs again
//
// The pins apply process-wide. The present and the monotonic reading may be read on any thread; timers are started,
// cancelled and advanced on the main thread, and fire there.
class DateFormatEnvironment {
public:
    // The device's current zone (follows changes of the system zone unless pinned).
    static QTimeZone currentTimeZone();
    // The user's current locale as an ICU locale identifier, such as "en_US".
    static QString currentLocale();

    static void setTimeZone(std::optional<QTimeZone> zone);
    static void setLocale(std::optional<QString> locale);

    // The present moment, in UTC. It jumps when the person sets the date: measure intervals with monotonic().
    static QDateTime now();
    // Milliseconds from a fixed point in the past (the machine's start); never goes back.
    static std::chrono::milliseconds monotonic();

    // Pins the present at `moment`: the clock stands still until advance(). Pinning a pinned clock again moves the
    // present alone, as a person setting the date does: the monotonic reading and the timers stay. std::nullopt lets
    // the clock run again: the present is the system's, the monotonic reading goes on from where it stood.
    static void setNow(std::optional<QDateTime> moment);
    // Moves a pinned clock on by `interval`, firing each timer that comes due on the way at its own time (the clock
    // reads that time while it runs), earliest first and, at the same time, in the order they were started. A
    // repeating timer fires once for each period that passed. Does nothing on a running clock.
    static void advance(std::chrono::milliseconds interval);

    // A timer that has been started. Copies name the same timer; dropping them leaves it running.
    class Timer {
    public:
        struct State;

        Timer() = default;
        // It never fires again. Harmless on a timer that fired, was cancelled, or was never started.
        void cancel();
        // Still to fire: neither done nor cancelled, and its context (if any) still exists.
        bool isActive() const;

    private:
        friend class DateFormatEnvironment;
        explicit Timer(std::shared_ptr<State> started);
        std::shared_ptr<State> state;
    };

    // Runs `fire` once, `delay` from now. A timer with a `context` ends with it, as a Qt connection does; without
    // one, `fire` itself must be safe to run late: a `Platform::guarded` callback, or work that must happen anyway.
    static Timer singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> fire);
    // Runs `fire` every `interval` (at least 1 ms) until cancelled or its context ends.
    static Timer repeating(std::chrono::milliseconds interval, QObject *context, std::function<void()> fire);
};

} // namespace Platform
