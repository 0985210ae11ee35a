#include "Core/UI/Generic/View/SeguePerformable.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

bool SeguePerformable::transitionAllowed()
{
    const qint64 now = Platform::DateFormatEnvironment::monotonic().count();
    if (now - lastSegueMillis() <= 250)
        return false;
    setLastSegueMillis(now);
    return true;
}
