/*
 * Converts optional readings to kelvin and formats them in the unit kept in Defaults. An absent
 * reading stays absent through each step, so a missing value gives no text and not a false zero.
 */
#include "Talvik/Contacts/Temperature.h"

#include "Core/Localization/Categories/Weather.h"
#include "Core/Model/Weather.h"
#include "Core/Module/Defaults/Defaults.h"

std::optional<Temperature> Temperature::fromKelvin(std::optional<float> value)
{
    if (!value)
        return std::nullopt;
    return Temperature{*value};
}

std::optional<Temperature> Temperature::fromCelsius(std::optional<float> value)
{
    if (!value)
        return std::nullopt;
    return Temperature{*value + 273.15f};
}

std::optional<Temperature> Temperature::fromFahrenheit(std::optional<float> value)
{
    if (!value)
        return std::nullopt;
    // 32°F gives (32 + 459.67) * 5 / 9 = 273.15. Reordering the steps can change the last bits,
    // and with them the way a value near a half is rounded.
    return Temperature{(*value + 459.67f) * 5.0f / 9.0f};
}

QString Temperature::formatted() const
{
    // The catalogue's "%.0f" rounds exact halves to the even neighbour, as the C library does.
    switch (Defaults::unitTemperature()) {
    case UnitTemperature::celsius:
        return LocalizedString::Weather::celsiusFormat(double(celsius()));
    case UnitTemperature::kelvin:
        return LocalizedString::Weather::kelvinFormat(double(kelvin()));
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case UnitTemperature::fahrenheit:
        break;
    }
    return LocalizedString::Weather::fahrenheitFormat(double(fahrenheit()));
}

namespace TemperatureExt {

std::optional<QString> text(const std::optional<Weather> &weather)
{
    if (!weather)
        return std::nullopt;
    const auto temperature = Temperature::fromFahrenheit(weather->tempF());
    if (!temperature)
        return std::nullopt;
    return temperature->formatted();
}

} // namespace TemperatureExt
