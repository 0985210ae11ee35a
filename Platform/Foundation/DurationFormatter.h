#pragma once

#include <QString>

#include <optional>

namespace Platform {

// A duration as hours and minutes with abbreviated unit labels in a locale's language ("2h 5m" in English), on ICU.
// Seconds are never shown: a partial minute is dropped. A unit that is zero is left out while the other shows; a
// duration under a minute reads as zero minutes ("0m").
class DurationFormatter {
public:
    // The user's current locale, as DateFormatEnvironment gives it.
    DurationFormatter();
    explicit DurationFormatter(QString icuLocale);

    // None for a value that is not finite or too large to format.
    std::optional<QString> string(double seconds) const;

private:
    QString localeId;
};

} // namespace Platform
