#include "Core/Localization/Categories/Weather.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kWeather_celsiusFormat{"Weather.celsiusFormat",
                                                "weather__celcius_format",
                                                "%.0f°C",
                                                "Format in which to display Celsius temperatures",
                                                "f",
                                                &Weather::celsiusFormat};
constexpr CatalogueEntry kWeather_fahrenheitFormat{"Weather.fahrenheitFormat",
                                                   "weather__fahrenheit_format",
                                                   "%.0f°F",
                                                   "Format in which to display Fahrenheit temperatures",
                                                   "f",
                                                   &Weather::fahrenheitFormat};
constexpr CatalogueEntry kWeather_kelvinFormat{
    "Weather.kelvinFormat", "weather__kelvin_format", "%.0fK", "Format in which to display Kelvin temperatures", "f",
    &Weather::kelvinFormat};

constexpr const CatalogueEntry *entries[] = {
    &kWeather_celsiusFormat,
    &kWeather_fahrenheitFormat,
    &kWeather_kelvinFormat,
};

} // namespace

LOCALIZED_STRING_ENTRY(Weather::celsiusFormat, kWeather_celsiusFormat)
LOCALIZED_STRING_ENTRY(Weather::fahrenheitFormat, kWeather_fahrenheitFormat)
LOCALIZED_STRING_ENTRY(Weather::kelvinFormat, kWeather_kelvinFormat)

QString Weather::celsiusFormat(double temperature)
{
    return Catalogue::fill(kWeather_celsiusFormat, celsiusFormat(), {temperature});
}

QString Weather::fahrenheitFormat(double temperature)
{
    return Catalogue::fill(kWeather_fahrenheitFormat, fahrenheitFormat(), {temperature});
}

QString Weather::kelvinFormat(double temperature)
{
    return Catalogue::fill(kWeather_kelvinFormat, kelvinFormat(), {temperature});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> weatherEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
