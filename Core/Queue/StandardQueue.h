/*
 * Queue type with the same priority as ImageQueue, told apart by the label its threads carry.
 */
#pragma once

#include "Core/Queue/DispatchQueueable.h"

struct StandardQueue : DispatchQueueable<StandardQueue> {
    static const QString &name()
    {
        static const QString label = QStringLiteral("net.lorvane.standardqueue");
        return label;
    }
    static DispatchQoS qos() { return DispatchQoS::default_; }
};
