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

void MainQueue::asyncAt(DispatchTime deadline, QueueBlock block)
{
    if (deadline <= std::chrono::steady_clock::now()) {
        async(std::move(block));
        return;
    }
    // Timers start on the main thread; the time spent getting there counts, read on the one clock: a pinned clock
    // has not moved meanwhile, however long the main thread took.
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const auto queuedAt = Platform::DateFormatEnvironment::monotonic();
    Platform::MainDispatch::run([delay, queuedAt, block = std::move(block)]() mutable {
        const auto left = delay - (Platform::DateFormatEnvironment::monotonic() - queuedAt);
        Platform::DateFormatEnvironment::singleShot(left, nullptr, [block = std::move(block)] {
            if (block)
                block();
        });
    });
}
