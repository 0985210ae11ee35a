#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// The unit the weather is shown in. Coded as its raw text; any other text fails the decoding.
enum class UnitTemperature { fahrenheit, celsius, kelvin };

QString rawValue(UnitTemperature value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<UnitTemperature> fromRawValue<UnitTemperature>(const QString &text);

template <>
struct Coding<UnitTemperature> : RawValueCoding<UnitTemperature, QString, &fromRawValue<UnitTemperature>,
                                                static_cast<QString (*)(UnitTemperature)>(&rawValue)> {
};
