#pragma once

#include <QString>

#include <optional>

struct Weather;

// A temperature kept in kelvin. Every conversion runs in single precision, in the order written, so that a value
// that comes back from kelvin lands where the server's own clients put it (72.5°F shows as 73°F).
struct Temperature {
    float degree = 0;

    float kelvin() const { return degree; }
    float celsius() const { return degree + -273.15f; }
    float fahrenheit() const { return degree * 9.0f / 5.0f + -459.67f; }

    static std::optional<Temperature> fromKelvin(std::optional<float> value);
    static std::optional<Temperature> fromCelsius(std::optional<float> value);
    static std::optional<Temperature> fromFahrenheit(std::optional<float> value);

    // In the unit the server chose for this installation (Fahrenheit when none or an unknown one is stored), read
    // at every call, with no decimal places.
    QString formatted() const;
};

namespace TemperatureExt {

// The text a screen shows for a person's weather; none without a weather or a readable temperature.
std::optional<QString> text(const std::optional<Weather> &weather);

} // namespace TemperatureExt
