#pragma once

#include <QString>

// Durations given as a number of seconds.
namespace TimeIntervalExt {

// Hours and minutes with abbreviated units in the phone's language ("2h 5m"); empty for a value that cannot be shown.
QString timeDescriptorShort(double seconds);
// The duration in hours, fractional.
inline double hours(double seconds)
{
    return seconds / 3600.0;
}

} // namespace TimeIntervalExt
