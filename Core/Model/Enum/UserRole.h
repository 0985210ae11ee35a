#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// Whether a person is a tablet user (grandma) or a relative who uses the app (companion). Coded as its raw text; any other text fails the decoding.
enum class UserRole { grandma, companion };

QString rawValue(UserRole value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<UserRole> fromRawValue<UserRole>(const QString &text);

template <>
struct Coding<UserRole>
    : RawValueCoding<UserRole, QString, &fromRawValue<UserRole>, static_cast<QString (*)(UserRole)>(&rawValue)> {
};

#include <QList>

namespace UserRoleExt {
// grandma, then companion.
const QList<UserRole> &values();
} // namespace UserRoleExt
