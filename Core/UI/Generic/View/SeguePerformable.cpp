/*
 * Times a screen's guarded segues, stamping an allowed one at its start and again at its end, and
 * checks for the storyboard they need.
 */
#include "Core/UI/Generic/View/SeguePerformable.h"

#include "Core/Log/Log.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <algorithm>

bool SeguePerformable::transitionAllowed()
{
    const qint64 now = Platform::DateFormatEnvironment::monotonic().count();
    // With the last stamp at 1000, a tap at 1250 is dropped and one at 1251 passes.
    if (now - lastSegueMillis() <= 250)
        return false;
    setLastSegueMillis(now);
    return true;
}

void SeguePerformable::segueDone()
{
    setLastSegueMillis(std::max<qint64>(lastSegueMillis(), Platform::DateFormatEnvironment::monotonic().count()));
}

bool SeguePerformable::hasStoryboard(const UIViewController &screen, const QString &destination)
{
    if (screen.storyboard())
        return true;
    Log::warning(screen.typeName() + QStringLiteral(" was not made by a storyboard: no segue to ") + destination);
    return false;
}
