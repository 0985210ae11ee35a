#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

namespace Platform {

// The device's locale and time zone as date formatting sees them. Tests pin them; the pins apply process-wide.
class DateFormatEnvironment {
public:
    // The device's current zone (follows changes of the system zone unless pinned).
    static QTimeZone currentTimeZone();
    // The user's current locale as an ICU locale identifier, such as "en_US".
    static QString currentLocale();

    static void setTimeZone(std::optional<QTimeZone> zone);
    static void setLocale(std::optional<QString> locale);
};

} // namespace Platform
