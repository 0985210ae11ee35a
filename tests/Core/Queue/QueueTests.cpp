#include "Core/Queue/ImageCacheQueue.h"
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Queue/StandardQueue.h"
#include "Talvik/Queue/BackgroundQueue.h"
#include "Talvik/Queue/QueuedProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <vector>

#include <pthread.h>

namespace {

// Liveness guard only: the condition is expected long before the limit.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10000);
}

QByteArray kernelThreadName()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return QByteArray(name);
}

struct Recorder {
    std::mutex lock;
    std::vector<QString> entries;

    void add(const QString &entry)
    {
        std::lock_guard guard(lock);
        entries.push_back(entry);
    }
    std::vector<QString> snapshot()
    {
        std::lock_guard guard(lock);
        return entries;
    }
};

TEST(MainQueueTest, RunsNothingBeforeTheEventLoopAdvancesAndKeepsQueueOrder)
{
    std::vector<QString> order;
    MainQueue::async([&] { order.push_back(QStringLiteral("first")); });
    MainQueue::asyncAfter(std::optional<std::int64_t>(), [&] { order.push_back(QStringLiteral("no delay")); });
    MainQueue::asyncAfter(-50, [&] { order.push_back(QStringLiteral("past deadline")); });
    MainQueue::async([&] { order.push_back(QStringLiteral("last")); });
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(waitFor([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("no delay"),
                                           QStringLiteral("past deadline"), QStringLiteral("last")}));
}

TEST(MainQueueTest, DelayedBlockRunsAfterLaterUndelayedWork)
{
    // The delay only has to outlast a stalled machine between two statements; nothing measures it.
    std::vector<QString> order;
    MainQueue::asyncAfter(300, [&] { order.push_back(QStringLiteral("delayed")); });
    MainQueue::asyncAfter(1.9, [&] { order.push_back(QStringLiteral("short")); });
    MainQueue::async([&] { order.push_back(QStringLiteral("now")); });
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order.back(), QStringLiteral("delayed"));
}

TEST(MainQueueTest, DelayedBlockFromAWorkerRunsOnTheMainThread)
{
    QThread *ranOn = nullptr;
    StandardQueue::async([&] { MainQueue::asyncAfter(5, [&] { ranOn = QThread::currentThread(); }); });
    ASSERT_TRUE(waitFor([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(MainQueueTest, SyncRunsOnTheMainThreadFromAWorkerAndInlineOnTheMainThread)
{
    bool inline_ = false;
    MainQueue::sync([&] { inline_ = true; });
    EXPECT_TRUE(inline_);

    std::atomic<QThread *> ranOn = nullptr;
    std::atomic<bool> returned = false;
    StandardQueue::async([&] {
        MainQueue::sync([&] { ranOn = QThread::currentThread(); });
        returned = true;
    });
    ASSERT_TRUE(waitFor([&] { return returned.load(); }));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
}

TEST(MainQueueTest, ResultReturnsWhatTheBlockReturned)
{
    EXPECT_EQ(MainQueue::result([] { return 7; }), std::optional<int>(7));
    EXPECT_EQ(MainQueue::result<int>(), std::nullopt);
}

// Every labelled queue names the worker thread after its label; the kernel keeps the short form.
template <typename Q>
void expectThreadNamed(const char *label, const char *kernelName)
{
    QString seen;
    QByteArray seenByKernel;
    bool onMainThread = true;
    Q::sync([&] {
        seen = Platform::currentThreadName();
        seenByKernel = kernelThreadName();
        onMainThread = Platform::MainDispatch::isMainThread();
    });
    EXPECT_EQ(seen, QString::fromLatin1(label));
    EXPECT_EQ(seenByKernel, QByteArray(kernelName));
    EXPECT_FALSE(onMainThread);
}

TEST(LabelledQueueTest, BlocksRunOnWorkerThreadsNamedAfterTheLabel)
{
    expectThreadNamed<StandardQueue>("net.lorvane.standardqueue", "standardqueue");
    expectThreadNamed<ImageQueue>("net.lorvane.imagequeue", "imagequeue");
    expectThreadNamed<ImageCacheQueue>("net.lorvane.imagecachequeue", "imagecachequeue");
    expectThreadNamed<BackgroundQueue>("net.lorvane.backgroundqueue", "backgroundqueue");
    EXPECT_EQ(Platform::currentThreadName(), QString());
}

TEST(LabelledQueueTest, CallsThroughOneTypeAreNotSerialised)
{
    // The first block waits for the second: on one shared serial queue this could never finish.
    std::promise<void> secondRan;
    auto second = secondRan.get_future().share();
    std::atomic<bool> firstSawSecond = false;
    ImageQueue::async([second, &firstSawSecond] {
        firstSawSecond = second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    ImageQueue::async([&secondRan] { secondRan.set_value(); });
    ASSERT_TRUE(waitFor([&] { return firstSawSecond.load(); }));
}

TEST(LabelledQueueTest, DelayedBlockHasNotRunBeforeWorkQueuedAfterIt)
{
    Recorder recorder;
    StandardQueue::asyncAfter(300, [&] { recorder.add(QStringLiteral("delayed")); });
    StandardQueue::sync([&] { recorder.add(QStringLiteral("sync")); });
    EXPECT_EQ(recorder.snapshot(), std::vector<QString>{QStringLiteral("sync")});
    ASSERT_TRUE(waitFor([&] { return recorder.snapshot().size() == 2; }));
}

TEST(LabelledQueueTest, ResultRunsTheBlockBeforeReturning)
{
    EXPECT_EQ(BackgroundQueue::result([] { return std::optional<int>(7); }), std::optional<int>(7));
    EXPECT_EQ(BackgroundQueue::result<int>(), std::nullopt);
    EXPECT_EQ(StandardQueue::result([] { return Platform::currentThreadName(); }),
              std::optional<QString>(QStringLiteral("net.lorvane.standardqueue")));
}

TEST(QueueDelayTest, FractionalMillisecondsAreCutTowardZero)
{
    const std::vector<std::pair<double, std::int64_t>> cases = {
        {1.9, 1}, {-1.9, -1}, {0.0, 0}, {5000.0, 5000}, {std::nan(""), 0}};
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(QueueDetail::truncatedMilliseconds(input), expected) << input;
}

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
    ASSERT_TRUE(waitFor([&] { return recorder.snapshot().size() == 3; }));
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

TEST(QueuedProcessTest, RunsEachStepOnItsQueueAfterThePreviousReturned)
{
    Recorder recorder;
    std::atomic<bool> done = false;
    QueuedProcess::first<ImageQueue>([&] {
        QThread::msleep(5); // the next step must still wait for this one
        recorder.add(Platform::currentThreadName());
    })
        ->then<MainQueue>([&] {
            recorder.add(Platform::MainDispatch::isMainThread() ? QStringLiteral("main") : QStringLiteral("worker"));
        })
        ->then<BackgroundQueue>([&] {
            recorder.add(Platform::currentThreadName());
            done = true;
        })
        ->execute();
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_EQ(recorder.snapshot(),
              (std::vector<QString>{QStringLiteral("net.lorvane.imagequeue"), QStringLiteral("main"),
                                    QStringLiteral("net.lorvane.backgroundqueue")}));
}

TEST(QueuedProcessTest, KeepsItselfAliveUntilItsLastStepAndIgnoresAnEmptyChain)
{
    std::weak_ptr<QueuedProcess> watched;
    std::atomic<bool> ran = false;
    {
        auto process = QueuedProcess::first<StandardQueue>([&] { ran = true; });
        watched = process;
        process->execute();
    }
    ASSERT_TRUE(waitFor([&] { return ran.load() && watched.expired(); }));

    auto empty = QueuedProcess::make();
    empty->execute();
    EXPECT_TRUE(empty->processes.empty());
}

} // namespace
