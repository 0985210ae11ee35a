/*
 * Converts the account kinds to and from their raw texts through one table, which the header's
 * Coding relies on.
 */
#include "Core/Model/Enum/UserModifier.h"

#include <array>
#include <utility>

namespace {
// The text of internalModifier is just "internal", so the case name must not be used as the wire
// text.
constexpr std::array<std::pair<UserModifier, const char *>, 4> userModifierRawValues{{
    {UserModifier::demo, "demo"},
    {UserModifier::internalModifier, "internal"},
    {UserModifier::real, "real"},
    {UserModifier::test, "test"},
}};
} // namespace

QString rawValue(UserModifier value)
{
    for (const auto &[c, text] : userModifierRawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<UserModifier> fromRawValue<UserModifier>(const QString &text)
{
    for (const auto &[c, raw] : userModifierRawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    return std::nullopt;
}
