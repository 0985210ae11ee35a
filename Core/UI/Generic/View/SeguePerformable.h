#pragma once

#include "Core/UI/Generic/View/UIViewControllerExt.h"

#include <QtGlobal>

// A screen whose segues are performed by destination type and guarded against a double tap: a guarded segue within
// 250 ms of the last allowed one is dropped. The adopting screen may keep `lastSegueMillis` itself and pick its first
// value (by default 0); the gate reads the monotonic clock (`Platform::DateFormatEnvironment::monotonic()`), so
// setting the date does not open or shut it, and 0 lies far enough back to let the first tap through.
class SeguePerformable {
public:
    virtual ~SeguePerformable() = default;

    virtual qint64 lastSegueMillis() const { return lastAllowedSegue; }
    virtual void setLastSegueMillis(qint64 millis) { lastAllowedSegue = millis; }

    // True when more than 250 ms (in whole milliseconds) have passed since the last allowed segue, and then records
    // now; false changes nothing.
    bool transitionAllowed();

    // Performs "<screen's type>-><Destination>" from the screen's storyboard; true when performed. A destination
    // whose route names an input (UIRoute.h) takes exactly that input, one without a route takes none. A screen made
    // outside a storyboard has no segues: that is logged and nothing happens. A storyboard without the segue is a
    // programming error.
    template <class Destination>
    requires(!UIRouted<Destination>) bool performGuardedSegue(UIViewController &screen)
    {
        return guarded<Destination>(screen, [&] { UIViewControllerExt::performSegueTo<Destination>(screen); });
    }
    template <UIRouted Destination>
    bool performGuardedSegue(UIViewController &screen, const typename UIRoute<Destination>::Input &input)
    {
        return guarded<Destination>(screen, [&] { UIViewControllerExt::performSegueTo<Destination>(screen, input); });
    }

    // The same for a transition the app makes by itself, not at a tap (the login after a logout): never dropped.
    template <class Destination>
    requires(!UIRouted<Destination>) bool performUnguardedSegue(UIViewController &screen)
    {
        if (!hasStoryboard(screen, UITypeName::of<Destination>()))
            return false;
        UIViewControllerExt::performSegueTo<Destination>(screen);
        return true;
    }
    template <UIRouted Destination>
    bool performUnguardedSegue(UIViewController &screen, const typename UIRoute<Destination>::Input &input)
    {
        if (!hasStoryboard(screen, UITypeName::of<Destination>()))
            return false;
        UIViewControllerExt::performSegueTo<Destination>(screen, input);
        return true;
    }

private:
    template <class Destination, class Perform>
    bool guarded(UIViewController &screen, const Perform &perform)
    {
        if (!hasStoryboard(screen, UITypeName::of<Destination>()) || !transitionAllowed())
            return false;
        perform();
        segueDone();
        return true;
    }
    static bool hasStoryboard(const UIViewController &screen, const QString &destination);
    // The gate's 250 ms count from the end of an allowed segue as well: a second tap that waited behind a slow one
    // (a screen that takes long to make) is still dropped.
    void segueDone();

    qint64 lastAllowedSegue = 0;
};
