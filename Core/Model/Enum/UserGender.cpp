/*
 * Converts a gender to and from its raw text, gives its place in the picker and its shown text,
 * and reads it back from either text. The raw lookups go through the table, while the picker
 * functions share the list in values().
 */
#include "Core/Model/Enum/UserGender.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<UserGender, const char *>, 4> userGenderRawValues{{
    {UserGender::male, "male"},
    {UserGender::female, "female"},
    {UserGender::other, "other"},
    {UserGender::unknown, "unknown"},
}};
} // namespace

QString rawValue(UserGender value)
{
    for (const auto &[c, text] : userGenderRawValues) {
        if (c == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<UserGender> fromRawValue<UserGender>(const QString &text)
{
    for (const auto &[c, raw] : userGenderRawValues) {
        if (text == QLatin1String(raw))
            return c;
    }
    return std::nullopt;
}

#include "Core/Localization/Categories/Gender.h"

namespace UserGenderExt {

const QList<UserGender> &values()
{
    // Built once on first use and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<UserGender> all = {UserGender::male, UserGender::female, UserGender::other, UserGender::unknown};
    return all;
}

int index(UserGender gender)
{
    // Runs from 0 for male to 3 for unknown; a gender left out of values() would give -1.
    return int(values().indexOf(gender));
}

QString localized(UserGender gender)
{
    switch (gender) {
    case UserGender::male:
        return LocalizedString::Gender::male();
    case UserGender::female:
        return LocalizedString::Gender::female();
    case UserGender::other:
        return LocalizedString::Gender::other();
    case UserGender::unknown:
        return LocalizedString::Gender::unknown();
    }
    return {};
}

UserGender fromString(const std::optional<QString> &text)
{
    const QString wanted = text.value_or(QString());
    for (const UserGender gender : values()) {
        // Both texts of one gender are tried before the next gender, so an earlier gender's shown
        // text wins over a later one's raw value.
        if (localized(gender) == wanted || rawValue(gender) == wanted)
            return gender;
    }
    // Unlike fromRawValue, a failed match is not reported: the caller cannot tell it from a real
    // "unknown".
    return UserGender::unknown;
}

} // namespace UserGenderExt
