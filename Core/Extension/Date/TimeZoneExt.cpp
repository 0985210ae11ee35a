/*
 * Asks the platform's date environment for the device zone on each call.
 */
#include "Core/Extension/Date/TimeZoneExt.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

QTimeZone TimeZoneExt::current()
{
    return Platform::DateFormatEnvironment::currentTimeZone();
}
