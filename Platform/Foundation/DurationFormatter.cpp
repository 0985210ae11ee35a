/*
 * Turns a number of seconds into a short localized text of hours and minutes. The seconds are cut
 * to whole minutes and split, the parts worth showing are collected, and ICU joins them with its
 * narrow unit names in the locale's manner. Input out of range and ICU errors give no value.
 */
#include "Platform/Foundation/DurationFormatter.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

#include <unicode/fieldpos.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Platform {

DurationFormatter::DurationFormatter()
    : DurationFormatter(DateFormatEnvironment::currentLocale())
{
}

DurationFormatter::DurationFormatter(QString icuLocale)
    : localeId(std::move(icuLocale))
{
}

std::optional<QString> DurationFormatter::string(double seconds) const
{
    // Whole minutes, towards zero; beyond a hundred million hours nothing sensible is left to show.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 3.6e11)
        return std::nullopt;
    // The bound above keeps this cast in range. 5430 seconds give 90 minutes, shown as 1 hour and
    // 30 minutes; -90 gives -1 minute.
    const auto minutesTotal = static_cast<long long>(std::trunc(seconds / 60.0));
    const long long hours = minutesTotal / 60;
    const long long minutes = minutesTotal % 60;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeId.toUtf8().constData());
    icu::MeasureFormat format(locale, UMEASFMT_WIDTH_NARROW, status);
    if (U_FAILURE(status))
        return std::nullopt;

    std::vector<icu::Measure> measures;
    // A Measure takes ownership of its unit, so the unit is deleted here only when none gets
    // built.
    const auto add = [&](long long value, icu::MeasureUnit *unit) {
        if (U_FAILURE(status) || !unit) {
            delete unit;
            return;
        }
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(value)), unit, status);
    };
    if (hours != 0)
        add(hours, icu::MeasureUnit::createHour(status));
    // Zero minutes are left out beside hours, so 3600 shows the hour alone, but 20 seconds still
    // show 0 minutes: the list is never empty.
    if (minutes != 0 || hours == 0)
        add(minutes, icu::MeasureUnit::createMinute(status));
    if (U_FAILURE(status))
        return std::nullopt;

    icu::UnicodeString text;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), text, position, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace Platform
