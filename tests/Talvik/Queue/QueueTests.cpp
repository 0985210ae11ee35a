/*
 * Checks that queued work runs on the thread its queue names, and that chained steps run in order,
 * each on its own queue. Steps can run off the test's thread, so they report through a Recorder or
 * atomics, and the test waits for those before it checks.
 */
#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Queue/StandardQueue.h"
#include "Talvik/Queue/BackgroundQueue.h"
#include "Talvik/Queue/QueuedProcess.h"
#include "tests/support/Queues.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using TestQueues::expectThreadNamed;
using TestQueues::Recorder;

TEST(BackgroundQueueTest, RunsOnAWorkerThreadNamedAfterItsLabel)
{
    expectThreadNamed<BackgroundQueue>("net.lorvane.backgroundqueue", "backgroundqueue");
    EXPECT_EQ(BackgroundQueue::result([] { return std::optional<int>(7); }), std::optional<int>(7));
}

TEST(QueuedProcessTest, RunsEachStepOnItsQueueAfterThePreviousReturned)
{
    Recorder recorder;
    std::atomic<bool> done = false;
    QueuedProcess::first<ImageQueue>([&] { recorder.add(Platform::currentThreadName()); })
        ->then<MainQueue>([&] {
            recorder.add(Platform::MainDispatch::isMainThread() ? QStringLiteral("main") : QStringLiteral("worker"));
        })
        ->then<BackgroundQueue>([&] {
            recorder.add(Platform::currentThreadName());
            // Set after the last recording, so a wait that sees it finds all three entries.
            done = true;
        })
        ->execute();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, std::chrono::seconds(10)));
    EXPECT_EQ(recorder.snapshot(),
              (std::vector<QString>{QStringLiteral("net.lorvane.imagequeue"), QStringLiteral("main"),
                                    QStringLiteral("net.lorvane.backgroundqueue")}));
}

TEST(QueuedProcessTest, KeepsItselfAliveUntilItsLastStepAndIgnoresAnEmptyChain)
{
    std::weak_ptr<QueuedProcess> watched;
    std::atomic<bool> ran = false;
    {
        // The test's only strong reference ends with this block, perhaps before the step has run.
        auto process = QueuedProcess::first<StandardQueue>([&] { ran = true; });
        watched = process;
        process->execute();
    }
    // Both conditions are needed: the step sets its flag before the chain can let go of itself.
    ASSERT_TRUE(waitUntil([&] { return ran.load() && watched.expired(); }, std::chrono::seconds(10)));

    auto empty = QueuedProcess::make();
    empty->execute();
    EXPECT_TRUE(empty->processes.empty());
}

} // namespace
