/*
 * Gives a queue its label and background quality of service, for use through the CRTP base.
 */
#pragma once

#include "Core/Queue/DispatchQueueable.h"

struct BackgroundQueue : DispatchQueueable<BackgroundQueue> {
    static const QString &name()
    {
        static const QString label = QStringLiteral("net.lorvane.backgroundqueue");
        return label;
    }
    static DispatchQoS qos() { return DispatchQoS::background; }
};
