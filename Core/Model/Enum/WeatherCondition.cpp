/*
 * Converts the weather conditions to and from their raw texts through one table, used by the
 * header's Coding for reading and writing.
 */
#include "Core/Model/Enum/WeatherCondition.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<WeatherCondition, const char *>, 10> weatherConditionRawValues{{
    {WeatherCondition::partlycloudy, "partlycloudy"},
    {WeatherCondition::cloudy, "cloudy"},
    {WeatherCondition::fog, "fog"},
    {WeatherCondition::windy, "windy"},
    {WeatherCondition::sleet, "sleet"},
    {WeatherCondition::snow, "snow"},
    {WeatherCondition::storm, "storm"},
    {WeatherCondition::rain, "rain"},
    {WeatherCondition::clear, "clear"},
    {WeatherCondition::unknown, "unknown"},
}};
} // namespace

QString rawValue(WeatherCondition value)
{
    for (const auto &[c, text] : weatherConditionRawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<WeatherCondition> fromRawValue<WeatherCondition>(const QString &text)
{
    for (const auto &[c, raw] : weatherConditionRawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    // An unlisted text such as "hail" gives no value here and is not turned into
    // WeatherCondition::unknown, which only the text "unknown" produces. A caller that wants that
    // fallback has to apply it itself.
    return std::nullopt;
}
