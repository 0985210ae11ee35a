/*
 * Checks when, where and in what order blocks given to the main queue and to the labelled worker
 * queues run. Main queue blocks need the event loop to turn, so those tests queue work first and
 * then wait or settle. Worker blocks run on other threads, so what they share with the test is
 * atomic or goes through a Recorder. Delays on the main queue follow the program's clock, which
 * one test pins and moves by hand.
 */
#include "Core/Queue/ImageCacheQueue.h"
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Queue/StandardQueue.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "tests/support/Queues.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <cmath>
#include <future>
#include <vector>

namespace {

using TestQueues::expectThreadNamed;
using TestQueues::Recorder;

TEST(MainQueueTest, RunsNothingBeforeTheEventLoopAdvancesAndKeepsQueueOrder)
{
    std::vector<QString> order;
    MainQueue::async([&] { order.push_back(QStringLiteral("first")); });
    MainQueue::asyncAfter(std::optional<std::int64_t>(), [&] { order.push_back(QStringLiteral("no delay")); });
    // A missing delay and a negative one both count as no delay, so these blocks keep their place
    // between the first and the last.
    MainQueue::asyncAfter(-50, [&] { order.push_back(QStringLiteral("past deadline")); });
    MainQueue::async([&] { order.push_back(QStringLiteral("last")); });
    // Nothing may run inside the queuing call itself, even with no delay to wait for.
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(waitUntil([&] { return order.size() == 4; }, std::chrono::seconds(10)));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("no delay"),
                                           QStringLiteral("past deadline"), QStringLiteral("last")}));
}

// Delayed work waits on the one clock: pinned, it runs when the clock is moved past its deadline, in the order of the
// deadlines, after the undelayed work.
TEST(MainQueueTest, DelayedBlocksWaitForTheOneClock)
{
    using namespace std::chrono_literals;
    // With the clock pinned, real time passing cannot make a delayed block due, so the steps below
    // do not depend on the machine's speed.
    Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    std::vector<QString> order;
    MainQueue::asyncAfter(300, [&] { order.push_back(QStringLiteral("delayed")); });
    MainQueue::asyncAfter(1.9, [&] { order.push_back(QStringLiteral("short")); });
    MainQueue::async([&] { order.push_back(QStringLiteral("now")); });
    EXPECT_TRUE(order.empty());
    // Lets the event loop run what is ready. Only the undelayed block qualifies, although it was
    // queued last.
    settle();
    EXPECT_EQ(order, std::vector<QString>{QStringLiteral("now")});

    Platform::DateFormatEnvironment::advance(1ms);
    EXPECT_EQ(order.back(), QStringLiteral("short")) << "1.9 ms waits 1 ms";
    // The clock now stands at 1 + 298 = 299 ms, one short of the 300 ms deadline, so the count
    // must still be 2.
    Platform::DateFormatEnvironment::advance(298ms);
    EXPECT_EQ(order.size(), 2u);
    Platform::DateFormatEnvironment::advance(1ms);
    EXPECT_EQ(order.back(), QStringLiteral("delayed"));
    // Lets the clock run again, as it is shared with the tests that follow.
    Platform::DateFormatEnvironment::setNow(std::nullopt);
}

TEST(MainQueueTest, DelayedBlockFromAWorkerRunsOnTheMainThread)
{
    // A plain pointer is enough, because the block that sets it and the wait that reads it both
    // run on the main thread.
    QThread *ranOn = nullptr;
    StandardQueue::async([&] { MainQueue::asyncAfter(5, [&] { ranOn = QThread::currentThread(); }); });
    ASSERT_TRUE(waitUntil([&] { return ranOn != nullptr; }, std::chrono::seconds(10)));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(MainQueueTest, SyncRunsOnTheMainThreadFromAWorkerAndInlineOnTheMainThread)
{
    bool inline_ = false;
    // On the main thread the block has to run in place. Queuing it and waiting would block the
    // very thread that is to run it.
    MainQueue::sync([&] { inline_ = true; });
    EXPECT_TRUE(inline_);

    std::atomic<QThread *> ranOn = nullptr;
    std::atomic<bool> returned = false;
    // The worker stays blocked in sync until the main thread runs the block, which happens while
    // waitUntil below turns the event loop. That is why returned is set only after ranOn.
    StandardQueue::async([&] {
        MainQueue::sync([&] { ranOn = QThread::currentThread(); });
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }, std::chrono::seconds(10)));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
}

TEST(MainQueueTest, ResultReturnsWhatTheBlockReturned)
{
    EXPECT_EQ(MainQueue::result([] { return 7; }), std::optional<int>(7));
    // Called without a block there is nothing to return, so the result is empty.
    EXPECT_EQ(MainQueue::result<int>(), std::nullopt);
}

// Each queue type names its worker threads after its own label.
TEST(LabelledQueueTest, BlocksRunOnWorkerThreadsNamedAfterTheLabel)
{
    expectThreadNamed<StandardQueue>("net.lorvane.standardqueue", "standardqueue");
    expectThreadNamed<ImageQueue>("net.lorvane.imagequeue", "imagequeue");
    expectThreadNamed<ImageCacheQueue>("net.lorvane.imagecachequeue", "imagecachequeue");
    // The calling thread must keep its empty name, so the label is not left on a thread outside
    // the queue.
    EXPECT_EQ(Platform::currentThreadName(), QString());
}

TEST(LabelledQueueTest, CallsThroughOneTypeAreNotSerialised)
{
    // The first block waits for the second: on one shared serial queue this could never finish.
    std::promise<void> secondRan;
    auto second = secondRan.get_future().share();
    std::atomic<bool> firstSawSecond = false;
    // The shared future is captured by value, so the block has its own copy. The wait is limited
    // to 10 seconds, so a serial queue would make the test fail and not hang.
    ImageQueue::async([second, &firstSawSecond] {
        firstSawSecond = second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    ImageQueue::async([&secondRan] { secondRan.set_value(); });
    ASSERT_TRUE(waitUntil([&] { return firstSawSecond.load(); }, std::chrono::seconds(10)));
}

TEST(LabelledQueueTest, DelayedBlockHasNotRunBeforeWorkQueuedAfterIt)
{
    Recorder recorder;
    StandardQueue::asyncAfter(300, [&] { recorder.add(QStringLiteral("delayed")); });
    // Returns only when its block has run, so the snapshot is taken with this entry present and
    // the 300 ms one still to come.
    StandardQueue::sync([&] { recorder.add(QStringLiteral("sync")); });
    EXPECT_EQ(recorder.snapshot(), std::vector<QString>{QStringLiteral("sync")});
    // The delayed block refers to the local recorder, so the test waits for it before leaving.
    ASSERT_TRUE(waitUntil([&] { return recorder.snapshot().size() == 2; }, std::chrono::seconds(10)));
}

TEST(LabelledQueueTest, ResultRunsTheBlockBeforeReturning)
{
    // A block that itself returns an optional gives that optional back, not one wrapped in
    // another.
    EXPECT_EQ(ImageQueue::result([] { return std::optional<int>(7); }), std::optional<int>(7));
    EXPECT_EQ(ImageQueue::result<int>(), std::nullopt);
    // The name read inside the block shows that it ran on the queue's thread and not on the
    // caller's.
    EXPECT_EQ(StandardQueue::result([] { return Platform::currentThreadName(); }),
              std::optional<QString>(QStringLiteral("net.lorvane.standardqueue")));
}

TEST(QueueDelayTest, FractionalMillisecondsAreCutTowardZero)
{
    // Cutting is toward zero on both sides, so -1.9 gives -1 and not -2. NaN needs its own rule,
    // as converting it to an integer is undefined in C++; here it becomes 0.
    const std::vector<std::pair<double, std::int64_t>> cases = {
        {1.9, 1}, {-1.9, -1}, {0.0, 0}, {5000.0, 5000}, {std::nan(""), 0}};
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(QueueDetail::truncatedMilliseconds(input), expected) << input;
}

} // namespace
