#include "Core/Model/Enum/UnitTemperature.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<UnitTemperature, const char *>, 3> rawValues{{
    {UnitTemperature::fahrenheit, "fahrenheit"},
    {UnitTemperature::celsius, "celsius"},
    {UnitTemperature::kelvin, "kelvin"},
}};
} // namespace

QString rawValue(UnitTemperature value)
{
    for (const auto &[c, text] : rawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<UnitTemperature> fromRawValue<UnitTemperature>(const QString &text)
{
    for (const auto &[c, raw] : rawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    return std::nullopt;
}
