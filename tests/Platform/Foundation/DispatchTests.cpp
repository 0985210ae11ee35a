#include "Platform/Foundation/Dispatch.h"
#include "tests/support/Queues.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
