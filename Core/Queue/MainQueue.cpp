#include "Core/Queue/MainQueue.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

#include <chrono>

const Platform::MainDispatchQueue &MainQueue::sharedOperation()
{
    static const Platform::MainDispatchQueue queue;
    return queue;
}

const Platform::MainDispatchQueue &MainQueue::sharedDispatch()
{
    static const Platform::MainDispatchQueue queue;
    return queue;
}

void MainQueue::asyncDelayed(std::chrono::milliseconds delay, QueueBlock block)
{
    if (delay <= std::chrono::milliseconds::zero()) {
        async(std::move(block));
        return;
    }
    // Timers start on the main thread; the time spent getting there counts, read on the one clock: a pinned clock
    // has not moved meanwhile, however long the main thread took.
    const auto queuedAt = Platform::DateFormatEnvironment::monotonic();
    Platform::MainDispatch::run([delay, queuedAt, block = std::move(block)]() mutable {
        const auto left = delay - (Platform::DateFormatEnvironment::monotonic() - queuedAt);
        Platform::DateFormatEnvironment::singleShot(left, nullptr, [block = std::move(block)] {
            if (block)
                block();
        });
    });
}
