#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FirstPaint.h"
#include "tests/support/Queues.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using TestQueues::Recorder;

TEST(SerialDispatchQueueTest, RunsBlocksOneAtATimeInOrder)
{
    Platform::SerialDispatchQueue queue(QStringLiteral("PendingPostStore-pendingPosts"));
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                overlapped = true;
            order.push_back(i); // unguarded on purpose: the queue is the guard
            running.fetch_sub(1);
        });
    }
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(SerialDispatchQueueTest, DelayedWorkWaitsBehindItsDeadline)
{
    Platform::SerialDispatchQueue queue(QStringLiteral("net.lorvane.testqueue"));
    Recorder recorder;
    queue.asyncAt(std::chrono::steady_clock::now() + std::chrono::milliseconds(300),
                  [&] { recorder.add(QStringLiteral("later")); });
    queue.asyncAt(std::chrono::steady_clock::now() - std::chrono::milliseconds(30),
                  [&] { recorder.add(QStringLiteral("past")); });
    queue.async([&] { recorder.add(QStringLiteral("now")); });
    queue.sync([] {});
    EXPECT_EQ(recorder.snapshot(), (std::vector<QString>{QStringLiteral("past"), QStringLiteral("now")}));
    ASSERT_TRUE(waitUntil([&] { return recorder.snapshot().size() == 3; }, std::chrono::seconds(10)));
}

// On a machine with one core Qt's own pool has one thread, and Qt waits for that pool while it draws. Background
// work that waits must hold up neither that pool nor other background work.
TEST(BackgroundDispatchTest, WorkThatWaitsHoldsUpNeitherQtsPoolNorOtherWork)
{
    const TestQueues::QtPoolOfOneThread oneCore;
    QSemaphore released;
    QSemaphore waited;
    Platform::BackgroundDispatch::async([&] {
        if (released.tryAcquire(1, 10000))
            waited.release();
    });
    std::atomic<bool> drew = false;
    QThreadPool::globalInstance()->start([&] { drew = true; });
    EXPECT_TRUE(waitUntil([&] { return drew.load(); }, std::chrono::seconds(5))) << "Qt's pool has its thread";
    Platform::BackgroundDispatch::async([&] { released.release(); });
    EXPECT_TRUE(waited.tryAcquire(1, 5000)) << "the second block ran while the first one waited";
}

TEST(SystemThreadNameTest, KeepsTheLastLabelComponentWithinFifteenBytes)
{
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("net.lorvane.standardqueue"), "standardqueue"},
        {QStringLiteral("net.lorvane.backgroundqueue"), "backgroundqueue"},
        {QStringLiteral("PendingPostStore-pendingPosts"), "PendingPostStor"},
        {QStringLiteral("net.lorvane.averyverylongnamedqueue"), "averyverylongna"},
        {QStringLiteral("trailing."), "trailing."},
        // A two-byte character that would straddle the limit is left out whole.
        {QStringLiteral("abcdefghijklmn\u00e9"), "abcdefghijklmn"},
    };
    for (const auto &[label, expected] : cases)
        EXPECT_EQ(Platform::systemThreadName(label), expected) << label.toStdString();
}

} // namespace

namespace {

// Work held for the window's first paint runs once, in the order it came, on the main thread; work that comes
// while nothing is held runs at once; dropped work, and work that comes while quitting, never runs.
TEST(FirstPaintTest, HeldWorkRunsInOrderOnReleaseAndDroppedWorkNever)
{
    std::vector<int> ran;
    Platform::FirstPaint::whenPainted([&] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0});

    Platform::FirstPaint::hold();
    EXPECT_TRUE(Platform::FirstPaint::isHeld());
    std::atomic<bool> offMainRanOnMain = false;
    Platform::FirstPaint::whenPainted([&] { ran.push_back(1); });
    std::thread([&] {
        Platform::FirstPaint::whenPainted([&] {
            offMainRanOnMain = Platform::MainDispatch::isMainThread();
            ran.push_back(2);
        });
    }).join();
    Platform::FirstPaint::whenPainted([&] { ran.push_back(3); });
    EXPECT_EQ(ran, std::vector<int>{0});
    Platform::FirstPaint::release();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(offMainRanOnMain);
    Platform::FirstPaint::release();
    EXPECT_EQ(ran.size(), 4u);

    // Quitting: what waited and what comes later is forgotten.
    Platform::FirstPaint::hold();
    Platform::FirstPaint::whenPainted([&] { ran.push_back(4); });
    Platform::FirstPaint::drop();
    Platform::FirstPaint::whenPainted([&] { ran.push_back(5); });
    Platform::FirstPaint::release();
    Platform::FirstPaint::whenPainted([&] { ran.push_back(6); });
    EXPECT_TRUE(Platform::FirstPaint::isHeld());
    Platform::FirstPaint::hold();
    Platform::FirstPaint::release();
    Platform::FirstPaint::whenPainted([&] { ran.push_back(7); });
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 7}));
}

} // namespace
