#pragma once

#include "Core/UI/Generic/View/UIViewControllerExt.h"

#include <QtGlobal>

#include <any>

// A screen whose segues started by taps are guarded against a double tap: a guarded segue within 250 ms of the
// last allowed one is dropped. The adopting screen stores `lastSegueMillis` and picks its first value; the gate
// reads the monotonic clock (`Platform::DateFormatEnvironment::monotonic()`), so setting the date does not open or
// shut it, and 0 lies far enough back to let the first tap through.
class SeguePerformable {
public:
    virtual ~SeguePerformable() = default;

    virtual qint64 lastSegueMillis() const = 0;
    virtual void setLastSegueMillis(qint64 millis) = 0;

    // True when more than 250 ms (in whole milliseconds) have passed since the last allowed segue, and then records
    // now; false changes nothing.
    bool transitionAllowed();

    template <class Destination>
    void performGuardedSegue(UIViewController &screen, const std::any &object = {})
    {
        if (transitionAllowed())
            UIViewControllerExt::performSegueTo<Destination>(screen, object);
    }
};
