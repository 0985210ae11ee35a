#include "Core/Model/Enum/UserGender.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<UserGender, const char *>, 4> rawValues{{
    {UserGender::male, "male"},
    {UserGender::female, "female"},
    {UserGender::other, "other"},
    {UserGender::unknown, "unknown"},
}};
} // namespace

QString rawValue(UserGender value)
{
    for (const auto &[c, text] : rawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<UserGender> fromRawValue<UserGender>(const QString &text)
{
    for (const auto &[c, raw] : rawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    return std::nullopt;
}
