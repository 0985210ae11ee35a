#pragma once

#include "Core/Queue/Queueable.h"

// The main thread's queue, carried by the application's event loop. Blocks run one at a time in the order queued.
struct MainQueue : Queueable<MainQueue>, DelayedQueueable<MainQueue> {
    // Both are the event loop of the main thread; each is made once, on first use.
    static const Platform::MainDispatchQueue &sharedOperation();
    static const Platform::MainDispatchQueue &sharedDispatch();

    // Called on the main thread it runs the block at once instead of waiting for itself.
    static void sync(QueueBlock block) { sharedDispatch().sync(std::move(block)); }
    // Never runs the block before returning, even when called on the main thread.
    static void async(QueueBlock block) { sharedDispatch().async(std::move(block)); }
    // Work due now keeps its place among the queued work; later work waits on the one clock
    // (Platform::DateFormatEnvironment), so that a test that pins the clock moves it on with advance(). Delays are
    // therefore given as intervals: a deadline on the system's steady clock (asyncAfter(DispatchTime)) would pass the
    // one clock by, and does not compile here.
    static void asyncDelayed(std::chrono::milliseconds delay, QueueBlock block);
    using DelayedQueueable<MainQueue>::asyncAfter;
};
