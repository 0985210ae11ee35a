#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// The weather conditions the backend names. Coded as its raw text; any other text fails the decoding.
enum class WeatherCondition { partlycloudy, cloudy, fog, windy, sleet, snow, storm, rain, clear, unknown };

QString rawValue(WeatherCondition value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<WeatherCondition> fromRawValue<WeatherCondition>(const QString &text);

template <>
struct Coding<WeatherCondition> : RawValueCoding<WeatherCondition, QString, &fromRawValue<WeatherCondition>,
                                                 static_cast<QString (*)(WeatherCondition)>(&rawValue)> {
};
