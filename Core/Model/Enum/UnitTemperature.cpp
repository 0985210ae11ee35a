/*
 * Converts the temperature units to and from their raw texts through one table; the header's
 * Coding uses both directions.
 */
#include "Core/Model/Enum/UnitTemperature.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<UnitTemperature, const char *>, 3> unitTemperatureRawValues{{
    {UnitTemperature::fahrenheit, "fahrenheit"},
    {UnitTemperature::celsius, "celsius"},
    {UnitTemperature::kelvin, "kelvin"},
}};
} // namespace

QString rawValue(UnitTemperature value)
{
    for (const auto &[c, text] : unitTemperatureRawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<UnitTemperature> fromRawValue<UnitTemperature>(const QString &text)
{
    for (const auto &[c, raw] : unitTemperatureRawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    // The match is exact, so "Celsius" or "C" ends here, and a decoding that meets such a text
    // fails instead of assuming a unit.
    return std::nullopt;
}
