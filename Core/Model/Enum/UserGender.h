#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// The gender of a person of the family network. Coded as its raw text; any other text fails the decoding.
enum class UserGender { male, female, other, unknown };

QString rawValue(UserGender value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<UserGender> fromRawValue<UserGender>(const QString &text);

template <>
struct Coding<UserGender>
    : RawValueCoding<UserGender, QString, &fromRawValue<UserGender>, static_cast<QString (*)(UserGender)>(&rawValue)> {
};
