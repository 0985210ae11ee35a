#pragma once

#include "Platform/Foundation/DateFormatter.h"

#include <memory>

// The process-wide formatters with fixed patterns, locales and zones. Each is made once on first use; reading one
// gives the shared instance itself, and a replacement takes effect for every later reader.
namespace DateFormatterExt {

using Shared = std::shared_ptr<Platform::DateFormatter>;

Shared api();            // "yyyy-MM-dd'T'HH:mm:ss.SSS", en_US_POSIX, UTC
Shared monthDay();       // "MMMM d", user's locale, UTC
Shared birthday();       // "MMMM dd, yyyy", user's locale, UTC
Shared birthdayNoYear(); // "MMMM dd", user's locale, UTC
Shared birthdayAPI();    // "yyyy-MM-dd", en_US_POSIX, UTC
Shared year();           // "yyyy", user's locale, UTC
Shared standardShort();  // "yyyy-MM-dd", en_US_POSIX, device zone
Shared standardLong();   // "yyyy-MM-dd'T'HH:mm:ss.SSSSSSxxxxx", en_US_POSIX, device zone
Shared countdownTimer(); // "mm:ss", en_US_POSIX, device zone

void setApi(Shared formatter);
void setMonthDay(Shared formatter);
void setBirthday(Shared formatter);
void setBirthdayNoYear(Shared formatter);
void setBirthdayAPI(Shared formatter);
void setYear(Shared formatter);
void setStandardShort(Shared formatter);
void setStandardLong(Shared formatter);
void setCountdownTimer(Shared formatter);

} // namespace DateFormatterExt
