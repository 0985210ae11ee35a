/*
 * Queue type for background-priority work; two blocks sent here may overlap, since each call gets
 * its own queue.
 */
#pragma once

#include "Core/Queue/DispatchQueueable.h"

struct ImageCacheQueue : DispatchQueueable<ImageCacheQueue> {
    static const QString &name()
    {
        static const QString label = QStringLiteral("net.lorvane.imagecachequeue");
        return label;
    }
    static DispatchQoS qos() { return DispatchQoS::background; }
};
