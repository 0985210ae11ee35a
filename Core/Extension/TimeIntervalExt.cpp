/*
 * Turns a number of seconds into short text through the platform's duration formatter, with an
 * empty string when it yields none.
 */
#include "Core/Extension/TimeIntervalExt.h"

#include "Platform/Foundation/DurationFormatter.h"

QString TimeIntervalExt::timeDescriptorShort(double seconds)
{
    return Platform::DurationFormatter().string(seconds).value_or(QString());
}
