#include "Platform/Foundation/DateFormatEnvironment.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Platform::DateFormatEnvironment;

namespace {

const QDateTime start = QDateTime::fromString(QStringLiteral("2026-03-29T00:59:59.500Z"), Qt::ISODateWithMs);

class Clock : public ::testing::Test {
protected:
    void TearDown() override { DateFormatEnvironment::setNow(std::nullopt); }

    // What fired, and when by the clock it read while firing (ms after the pin).
    struct Fired {
        std::string name;
        qint64 at;
        bool operator==(const Fired &) const = default;
        friend std::ostream &operator<<(std::ostream &out, const Fired &f) { return out << f.name << "@" << f.at; }
    };
    std::function<void()> record(std::string name)
    {
        return [this, name] {
            fired.push_back({name, (DateFormatEnvironment::monotonic() - origin).count()});
            EXPECT_EQ(start.msecsTo(DateFormatEnvironment::now()), fired.back().at) << name;
        };
    }
    void pin()
    {
        DateFormatEnvironment::setNow(start);
        origin = DateFormatEnvironment::monotonic();
    }

    std::chrono::milliseconds origin{};
    std::vector<Fired> fired;
};

// A pinned clock stands still until moved; the present and the monotonic reading move together, except when the
// date is set, which moves the present alone. Let run again, the monotonic reading never goes back.
TEST_F(Clock, APinnedClockMovesOnlyWhenTold)
{
    pin();
    EXPECT_EQ(DateFormatEnvironment::now(), start);
    EXPECT_EQ(DateFormatEnvironment::now().timeSpec(), Qt::UTC);

    DateFormatEnvironment::advance(90s);
    EXPECT_EQ(DateFormatEnvironment::now(), start.addSecs(90));
    EXPECT_EQ(DateFormatEnvironment::monotonic() - origin, 90s);

    // The person sets the date back a day: intervals are not disturbed.
    DateFormatEnvironment::setNow(start.addDays(-1));
    EXPECT_EQ(DateFormatEnvironment::now(), start.addDays(-1));
    EXPECT_EQ(DateFormatEnvironment::monotonic() - origin, 90s);
    DateFormatEnvironment::advance(-5s);
    EXPECT_EQ(DateFormatEnvironment::monotonic() - origin, 90s) << "a clock is never moved back";

    // A day later by the monotonic reading than the system's: let run, it goes on from there.
    DateFormatEnvironment::advance(24h);
    const auto pinned = DateFormatEnvironment::monotonic();
    DateFormatEnvironment::setNow(std::nullopt);
    EXPECT_GE(DateFormatEnvironment::monotonic(), pinned);
    EXPECT_LE(qAbs(DateFormatEnvironment::now().msecsTo(QDateTime::currentDateTimeUtc())), 1000);
    DateFormatEnvironment::advance(1h);
    EXPECT_LE(qAbs(DateFormatEnvironment::now().msecsTo(QDateTime::currentDateTimeUtc())), 1000)
        << "a running clock is not advanced";
}

// Advancing fires what came due, each at its own time and in order: by due time, then by start. Timers started by
// a timer fire in the same advance when they come due within it; a repeating one fires once per period passed.
TEST_F(Clock, AdvancingFiresDueTimersInOrderAtTheirOwnTimes)
{
    pin();
    DateFormatEnvironment::singleShot(15s, nullptr, record("poll"));
    DateFormatEnvironment::singleShot(90s, nullptr, record("ring ends"));
    auto ticks = DateFormatEnvironment::repeating(60s, nullptr, record("minute"));
    DateFormatEnvironment::singleShot(15s, nullptr, record("second at 15"));
    DateFormatEnvironment::singleShot(0s, nullptr, [this] {
        record("at once")();
        DateFormatEnvironment::singleShot(30s, nullptr, record("started by a timer"));
    });
    DateFormatEnvironment::singleShot(-1s, nullptr, record("in the past: at once"));

    DateFormatEnvironment::advance(14999ms);
    EXPECT_EQ(fired, (std::vector<Fired>{{"at once", 0}, {"in the past: at once", 0}}));
    fired.clear();
    DateFormatEnvironment::advance(150s - 14999ms);
    EXPECT_EQ(fired, (std::vector<Fired>{{"poll", 15000},
                                         {"second at 15", 15000},
                                         {"started by a timer", 30000},
                                         {"minute", 60000},
                                         {"ring ends", 90000},
                                         {"minute", 120000}}));
    EXPECT_EQ(start.msecsTo(DateFormatEnvironment::now()), 150000) << "the clock ends where it was told";
    EXPECT_TRUE(ticks.isActive());
}

// A timer ends when cancelled, also by its own callback or one that fires before it at the same time, and when its
// context goes; a fired single shot is no longer active.
TEST_F(Clock, CancelledTimersAndTimersWhoseContextWentNeverFire)
{
    pin();
    DateFormatEnvironment::Timer second;
    auto first = DateFormatEnvironment::singleShot(10s, nullptr, [&] {
        record("first")();
        second.cancel();
    });
    second = DateFormatEnvironment::singleShot(10s, nullptr, record("second"));
    auto cancelled = DateFormatEnvironment::singleShot(5s, nullptr, record("cancelled"));
    cancelled.cancel();
    cancelled.cancel();
    DateFormatEnvironment::Timer self;
    self = DateFormatEnvironment::repeating(4s, nullptr, [&] {
        record("repeats twice")();
        if (fired.back().at >= 8000)
            self.cancel();
    });
    auto context = std::make_unique<QObject>();
    auto owned = DateFormatEnvironment::repeating(1s, context.get(), record("owned"));
    DateFormatEnvironment::advance(1s);
    context.reset();
    EXPECT_FALSE(owned.isActive());
    EXPECT_TRUE(first.isActive());
    EXPECT_FALSE(DateFormatEnvironment::Timer().isActive());

    DateFormatEnvironment::advance(20s);
    EXPECT_EQ(fired, (std::vector<Fired>{
                         {"owned", 1000}, {"repeats twice", 4000}, {"repeats twice", 8000}, {"first", 10000}}));
    EXPECT_FALSE(first.isActive());
    EXPECT_FALSE(second.isActive());
    EXPECT_FALSE(self.isActive());
}

// On a running clock the timers fire from the event loop; pinning holds them and advancing fires them.
TEST_F(Clock, ARunningClockFiresTimersFromTheEventLoop)
{
    int once = 0, repeated = 0;
    QObject context;
    DateFormatEnvironment::singleShot(10ms, &context, [&] { ++once; });
    auto repeating = DateFormatEnvironment::repeating(5ms, &context, [&] { ++repeated; });
    EXPECT_TRUE(waitUntil([&] { return once == 1 && repeated >= 3; }));
    repeating.cancel();
    const int counted = repeated;

    // Due at once: only the pin keeps it from the next turn of the event loop.
    DateFormatEnvironment::singleShot(0ms, &context, [&] { ++once; });
    pin();
    settle();
    EXPECT_EQ(once, 1) << "a pinned clock holds its timers";
    DateFormatEnvironment::advance(0ms);
    EXPECT_EQ(once, 2);
    EXPECT_EQ(repeated, counted);
}

} // namespace
