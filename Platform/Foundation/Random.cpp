/*
 * Draws bounded random numbers from the replacement source when one is set, otherwise from the
 * system generator.
 */
#include "Platform/Foundation/Random.h"

#include <QMutex>
#include <QRandomGenerator>

namespace Platform {

namespace {
QMutex sourceLock;
Random::Source &overrideSource()
{
    static Random::Source source;
    return source;
}
} // namespace

std::uint32_t Random::uniform(std::uint32_t upperBound)
{
    {
        // The lock stays held while the replacement runs, so a source must not call back into
        // Random.
        QMutexLocker lock(&sourceLock);
        if (overrideSource())
            return overrideSource()(upperBound);
    }
    if (upperBound == 0)
        return 0;
    // bounded() rejects values outside [0, bound) without modulo bias.
    return QRandomGenerator::system()->bounded(upperBound);
}

void Random::setSource(Source source)
{
    QMutexLocker lock(&sourceLock);
    overrideSource() = std::move(source);
}

} // namespace Platform
