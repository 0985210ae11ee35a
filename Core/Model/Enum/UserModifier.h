#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// The account kind the server assigns. Coded as its raw text; any other text fails the decoding.
enum class UserModifier { demo, internalModifier, real, test };

QString rawValue(UserModifier value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<UserModifier> fromRawValue<UserModifier>(const QString &text);

template <>
struct Coding<UserModifier> : RawValueCoding<UserModifier, QString, &fromRawValue<UserModifier>,
                                             static_cast<QString (*)(UserModifier)>(&rawValue)> {
};
