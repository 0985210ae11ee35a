/*
 * Queue type like ImageCacheQueue, but its blocks run at default_ priority instead of background.
 */
#pragma once

#include "Core/Queue/DispatchQueueable.h"

struct ImageQueue : DispatchQueueable<ImageQueue> {
    static const QString &name()
    {
        static const QString label = QStringLiteral("net.lorvane.imagequeue");
        return label;
    }
    static DispatchQoS qos() { return DispatchQoS::default_; }
};
