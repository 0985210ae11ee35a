#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QList>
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

namespace UserGenderExt {
// The four genders in picker order.
const QList<UserGender> &values();
int index(UserGender gender);
// The catalogue text shown for the gender.
QString localized(UserGender gender);
// The first gender whose shown text or raw value equals the text exactly; unknown otherwise.
UserGender fromString(const std::optional<QString> &text);
} // namespace UserGenderExt
