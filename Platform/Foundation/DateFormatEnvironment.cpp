/*
 * Serves the zone, the locale and the time from the system or from process-wide pins under one
 * lock, and runs timers off the same clock. Started timers sit in one list. While the clock runs,
 * a single Qt timer is set for the earliest and fires what is due; while it is pinned, that timer
 * rests and advance() steps the clock from one timer to the next. Callbacks run with the lock
 * released, so they may read the clock and start or cancel timers.
 */
#include "Platform/Foundation/DateFormatEnvironment.h"

#include "Platform/Foundation/DeviceInfo.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <vector>

namespace Platform {

using std::chrono::milliseconds;

struct DateFormatEnvironment::Timer::State {
    milliseconds due;
    // Zero for a single shot.
    milliseconds period;
    // Breaks ties between timers due at the same moment: the one started first fires first.
    quint64 order;
    // Tells a timer started without a context from one whose context has been destroyed, since
    // `context` is null in both cases.
    bool bound;
    QPointer<QObject> context;
    std::function<void()> fire;
    bool finished = false;

    bool alive() const { return !finished && (!bound || context); }
};

namespace {

using TimerState = DateFormatEnvironment::Timer::State;

// Guards the pins, the pinned clock and the monotonic offset. It is not recursive, so code that
// holds it reads the time with monotonicLocked(), not monotonic().
QMutex environmentLock;
std::optional<QTimeZone> pinnedZone;
std::optional<QString> pinnedLocale;

struct PinnedClock {
    QDateTime present;
    milliseconds monotonic;
};
std::optional<PinnedClock> pinnedClock;
// Added to the system's monotonic reading, so that a clock let run again goes on from where the pinned one stood.
milliseconds monotonicOffset{0};

milliseconds systemMonotonic()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// The caller must hold environmentLock.
milliseconds monotonicLocked()
{
    return pinnedClock ? pinnedClock->monotonic : systemMonotonic() + monotonicOffset;
}

bool onMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The started timers, in one list whatever the clock: a running clock wakes the next due one with a Qt timer, a
// pinned one waits for advance(). Main thread only.
class Schedule {
public:
    static Schedule &shared()
    {
        // Never destroyed: timers may still hold callbacks when the statics go at exit.
        static Schedule *schedule = new Schedule;
        return *schedule;
    }

    std::shared_ptr<TimerState> start(milliseconds delay, milliseconds period, QObject *context,
                                      std::function<void()> fire)
    {
        Q_ASSERT_X(onMainThread(), "DateFormatEnvironment", "timers start on the main thread");
        // The due time is absolute on the current clock, and a negative delay counts as zero.
        auto timer = std::make_shared<TimerState>(
            TimerState{DateFormatEnvironment::monotonic() + std::max(delay, milliseconds::zero()), period, nextOrder++,
                       context != nullptr, context, std::move(fire)});
        pending.push_back(timer);
        rearm();
        return timer;
    }

    // Fires every live timer due by `until`, earliest first. With `moveClock`, the pinned clock steps to each
    // timer's time before it fires.
    void fireDue(milliseconds until, bool moveClock)
    {
        // Each round prunes and searches the list again, because a callback may start or cancel
        // timers and so invalidate any iterator. A timer started by a callback and due by `until`
        // fires in this same call.
        for (;;) {
            prune();
            const auto next = std::min_element(pending.begin(), pending.end(), [](const auto &a, const auto &b) {
                return a->due != b->due ? a->due < b->due : a->order < b->order;
            });
            if (next == pending.end() || (*next)->due > until)
                return;
            // This share keeps the state alive if the callback makes the list drop it.
            const std::shared_ptr<TimerState> timer = *next;
            if (moveClock) {
                QMutexLocker lock(&environmentLock);
                // An earlier callback may have let the clock run again; the Qt timer then takes
                // over the rest.
                if (!pinnedClock)
                    return;
                const milliseconds step = timer->due - pinnedClock->monotonic;
                // The step is zero for a timer already due, such as one with no delay; the clock
                // is never moved back.
                if (step > milliseconds::zero()) {
                    pinnedClock->monotonic += step;
                    pinnedClock->present = pinnedClock->present.addMSecs(step.count());
                }
            }
            if (timer->period > milliseconds::zero()) {
                // Counting from the due time, not from now, keeps the period from drifting. With a
                // period of 100 due at 1000 and a running clock at 1350, the next due time is
                // first 1100, then 1450. A pinned clock advanced to 1350 fires at 1000, 1100, 1200
                // and 1300.
                timer->due += timer->period;
                // A running clock that fell behind skips the periods it missed, as Qt's timers do.
                if (!moveClock && timer->due <= until)
                    timer->due = until + timer->period;
            } else {
                // Set before the callback runs, so isActive() is already false inside it.
                timer->finished = true;
            }
            // A copy: the callback may cancel its own timer.
            const std::function<void()> fire = timer->fire;
            fire();
        }
    }

    // Points the Qt timer at the next due timer while the clock runs; stops it while the clock is pinned.
    void rearm()
    {
        prune();
        bool pinned;
        {
            QMutexLocker lock(&environmentLock);
            pinned = pinnedClock.has_value();
        }
        const auto next = std::min_element(pending.begin(), pending.end(),
                                           [](const auto &a, const auto &b) { return a->due < b->due; });
        if (pinned || next == pending.end()) {
            if (driver)
                driver->stop();
            return;
        }
        if (!driver) {
            // The application owns the driver; the QPointer turns null when it goes, and a later
            // rearm makes a new one.
            driver = new QTimer(QCoreApplication::instance());
            driver->setSingleShot(true);
            driver->setTimerType(Qt::PreciseTimer);
            QObject::connect(driver, &QTimer::timeout, driver, [this] {
                fireDue(DateFormatEnvironment::monotonic(), false);
                rearm();
            });
        }
        // An overdue timer waits 0 ms. A wait beyond INT_MAX ms, about 24.8 days, is cut short:
        // the driver wakes, finds nothing due and is set again for the remainder.
        const qint64 wait = ((*next)->due - DateFormatEnvironment::monotonic()).count();
        driver->start(int(std::clamp<qint64>(wait, 0, INT_MAX)));
    }

private:
    void prune()
    {
        std::erase_if(pending, [](const auto &timer) { return !timer->alive(); });
    }

    std::vector<std::shared_ptr<TimerState>> pending;
    QPointer<QTimer> driver;
    quint64 nextOrder = 0;
};

// A QTimer may only be started and stopped from its own thread, so other threads queue the call.
// Without an application nothing is done.
void rearmOnMainThread()
{
    if (onMainThread())
        Schedule::shared().rearm();
    else if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [] { Schedule::shared().rearm(); }, Qt::QueuedConnection);
}

} // namespace

QTimeZone DateFormatEnvironment::currentTimeZone()
{
    {
        QMutexLocker lock(&environmentLock);
        if (pinnedZone)
            return *pinnedZone;
    }
    const QTimeZone system(DeviceInfo::timeZoneIdentifier().toUtf8());
    // A system zone name that Qt does not know falls back to UTC.
    return system.isValid() ? system : QTimeZone::utc();
}

QString DateFormatEnvironment::currentLocale()
{
    {
        QMutexLocker lock(&environmentLock);
        if (pinnedLocale)
            return *pinnedLocale;
    }
    const QString name = DeviceInfo::localeIdentifier();
    // The C locale has no ICU counterpart; its closest is the fixed POSIX English one.
    return name == QLatin1String("C") ? QStringLiteral("en_US_POSIX") : name;
}

void DateFormatEnvironment::setTimeZone(std::optional<QTimeZone> zone)
{
    QMutexLocker lock(&environmentLock);
    pinnedZone = std::move(zone);
}

void DateFormatEnvironment::setLocale(std::optional<QString> locale)
{
    QMutexLocker lock(&environmentLock);
    pinnedLocale = std::move(locale);
}

QDateTime DateFormatEnvironment::now()
{
    {
        QMutexLocker lock(&environmentLock);
        if (pinnedClock)
            return pinnedClock->present;
    }
    return QDateTime::currentDateTimeUtc();
}

milliseconds DateFormatEnvironment::monotonic()
{
    QMutexLocker lock(&environmentLock);
    return monotonicLocked();
}

void DateFormatEnvironment::setNow(std::optional<QDateTime> moment)
{
    {
        QMutexLocker lock(&environmentLock);
        if (moment) {
            const QDateTime present = moment->toUTC();
            if (pinnedClock)
                pinnedClock->present = present;
            else
                pinnedClock = PinnedClock{present, monotonicLocked()};
        } else if (pinnedClock) {
            // If the clock is pinned at 5000, advanced by 90000 and released when the system reads
            // 5200, the offset becomes 89800 and the reading goes on from 95000. The offset itself
            // never shrinks.
            monotonicOffset = std::max(monotonicOffset, pinnedClock->monotonic - systemMonotonic());
            pinnedClock.reset();
        }
    }
    // Called after the lock is released, since rearm() takes it too.
    rearmOnMainThread();
}

void DateFormatEnvironment::advance(milliseconds interval)
{
    Q_ASSERT_X(onMainThread(), "DateFormatEnvironment::advance", "timers fire on the main thread");
    milliseconds until;
    {
        QMutexLocker lock(&environmentLock);
        if (!pinnedClock || interval < milliseconds::zero())
            return;
        until = pinnedClock->monotonic + interval;
    }
    Schedule::shared().fireDue(until, true);
    QMutexLocker lock(&environmentLock);
    // Covers the stretch after the last timer: an advance of 90 s with timers at 30 s and 60 s
    // leaves 30 s to add here. The checks are repeated because a callback may have released the
    // clock or advanced it further.
    if (pinnedClock && pinnedClock->monotonic < until) {
        pinnedClock->present = pinnedClock->present.addMSecs((until - pinnedClock->monotonic).count());
        pinnedClock->monotonic = until;
    }
}

DateFormatEnvironment::Timer::Timer(std::shared_ptr<State> started)
    : state(std::move(started))
{
}

void DateFormatEnvironment::Timer::cancel()
{
    if (!state || state->finished)
        return;
    state->finished = true;
    // Frees what the callback captured at once, though copies of the handle may keep the state. A
    // callback that cancels itself runs on from the copy made in fireDue().
    state->fire = nullptr;
    Schedule::shared().rearm();
}

bool DateFormatEnvironment::Timer::isActive() const
{
    return state && state->alive();
}

DateFormatEnvironment::Timer DateFormatEnvironment::singleShot(milliseconds delay, QObject *context,
                                                               std::function<void()> fire)
{
    return Timer(Schedule::shared().start(delay, milliseconds::zero(), context, std::move(fire)));
}

DateFormatEnvironment::Timer DateFormatEnvironment::repeating(milliseconds interval, QObject *context,
                                                              std::function<void()> fire)
{
    // A period of zero marks a single shot in the schedule, so a repeating timer needs at least 1
    // ms. The first firing comes after one full period.
    const milliseconds period = std::max(interval, milliseconds(1));
    return Timer(Schedule::shared().start(period, period, context, std::move(fire)));
}

} // namespace Platform
