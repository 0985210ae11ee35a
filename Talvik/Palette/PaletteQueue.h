#pragma once

#include "Core/Queue/DispatchQueueable.h"

namespace Talvik {

// Where palettes are worked out: a new serial queue per request, so separate requests run side by side.
struct PaletteQueue : DispatchQueueable<PaletteQueue> {
    static const QString &name()
    {
        static const QString label = QStringLiteral("net.lorvane.palettequeue");
        return label;
    }
    static DispatchQoS qos() { return DispatchQoS::default_; }
};

} // namespace Talvik
