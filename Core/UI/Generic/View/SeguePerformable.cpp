#include "Core/UI/Generic/View/SeguePerformable.h"

#include <QDateTime>

namespace {

SeguePerformable::Clock &segueClock()
{
    static SeguePerformable::Clock current;
    return current;
}

} // namespace

void SeguePerformable::setClock(Clock value)
{
    segueClock() = std::move(value);
}

qint64 SeguePerformable::nowMillis()
{
    return segueClock() ? segueClock()() : QDateTime::currentMSecsSinceEpoch();
}

bool SeguePerformable::transitionAllowed()
{
    const qint64 now = nowMillis();
    if (now - lastSegueMillis() <= 250)
        return false;
    setLastSegueMillis(now);
    return true;
}
