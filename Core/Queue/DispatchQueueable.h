#pragma once

#include "Core/Queue/Queueable.h"

#include <QString>

// A labelled queue type. Self provides
//     static const QString &name();   // the label, "net.lorvane." and a name ending in queue
//     static DispatchQoS qos();
// Every call takes a new serial queue, so work sent through one type is neither ordered nor mutually exclusive;
// code that needs that keeps a Platform::SerialDispatchQueue of its own. Each block runs on a worker thread named
// after the label.
template <typename Self>
struct DispatchQueueable : Queueable<Self>, DelayedQueueable<Self> {
    // A new serial queue at every read.
    static Platform::SerialDispatchQueue sharedDispatch()
    {
        return Platform::SerialDispatchQueue(Self::name(), Self::qos());
    }

    static void sync(QueueBlock block) { sharedDispatch().sync(std::move(block)); }
    static void async(QueueBlock block) { sharedDispatch().async(std::move(block)); }
    static void asyncAt(DispatchTime deadline, QueueBlock block)
    {
        sharedDispatch().asyncAt(deadline, std::move(block));
    }
    static void asyncDelayed(std::chrono::milliseconds delay, QueueBlock block)
    {
        asyncAt(std::chrono::steady_clock::now() + delay, std::move(block));
    }
    using DelayedQueueable<Self>::asyncAfter;
};
