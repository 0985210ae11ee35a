#pragma once

#include "Core/UI/Generic/View/UIViewControllerExt.h"

#include <QtGlobal>

#include <any>
#include <functional>

// A screen whose segues started by taps are guarded against a double tap: a guarded segue within 250 ms of the
// last allowed one is dropped. The adopting screen stores `lastSegueMillis` and picks its first value.
class SeguePerformable {
public:
    using Clock = std::function<qint64()>;

    virtual ~SeguePerformable() = default;

    virtual qint64 lastSegueMillis() const = 0;
    virtual void setLastSegueMillis(qint64 millis) = 0;

    // True when more than 250 ms (by the wall clock, in whole milliseconds) have passed since the last allowed
    // segue, and then records now; false changes nothing, also when the clock went back.
    bool transitionAllowed();

    template <class Destination>
    void performGuardedSegue(UIViewController &screen, const std::any &object = {})
    {
        if (transitionAllowed())
            UIViewControllerExt::performSegueTo<Destination>(screen, object);
    }

    // Milliseconds since 1970; tests set a fixed clock, an empty one restores the wall clock.
    static void setClock(Clock clock);
    static qint64 nowMillis();
};
