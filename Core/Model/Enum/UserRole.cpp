/*
 * Converts the two roles to and from their raw texts through one table, and offers them as a fixed
 * list.
 */
#include "Core/Model/Enum/UserRole.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<UserRole, const char *>, 2> userRoleRawValues{{
    {UserRole::grandma, "grandma"},
    {UserRole::companion, "companion"},
}};
} // namespace

QString rawValue(UserRole value)
{
    for (const auto &[c, text] : userRoleRawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<UserRole> fromRawValue<UserRole>(const QString &text)
{
    for (const auto &[c, raw] : userRoleRawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    return std::nullopt;
}

namespace UserRoleExt {
const QList<UserRole> &values()
{
    // Separate from the table above, so a new role has to be added in both places. The list is
    // built once, and callers share it by reference.
    static const QList<UserRole> all = {UserRole::grandma, UserRole::companion};
    return all;
}
} // namespace UserRoleExt
