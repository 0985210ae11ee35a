#pragma once

#include <QTimeZone>

namespace TimeZoneExt {

// The fixed UTC zone of the API dates and the shared formatters.
inline QTimeZone utc()
{
    return QTimeZone::utc();
}

// The device's zone at the moment of the call.
QTimeZone current();

} // namespace TimeZoneExt
