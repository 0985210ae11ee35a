/*
 * Converts the languages to and from their wire texts through one table, searched by case in one
 * direction and by text in the other.
 */
#include "Core/Model/Enum/UserLanguage.h"

#include <array>
#include <utility>

namespace {
// The case name drops the hyphen that the text needs: enGB is "en-GB". Neither "en" nor "en_GB" is
// found, as there is no fallback from a region to its language. The array size must grow with the
// rows.
constexpr std::array<std::pair<UserLanguage, const char *>, 12> userLanguageRawValues{{
    {UserLanguage::enUS, "en-US"},
    {UserLanguage::xxXX, "xx-XX"},
    {UserLanguage::zhTW, "zh-TW"},
    {UserLanguage::deCH, "de-CH"},
    {UserLanguage::itIT, "it-IT"},
    {UserLanguage::frFR, "fr-FR"},
    {UserLanguage::esES, "es-ES"},
    {UserLanguage::zhCN, "zh-CN"},
    {UserLanguage::jaJP, "ja-JP"},
    {UserLanguage::ptPT, "pt-PT"},
    {UserLanguage::enGB, "en-GB"},
    {UserLanguage::enIE, "en-IE"},
}};
} // namespace

QString rawValue(UserLanguage value)
{
    for (const auto &[language, text] : userLanguageRawValues) {
        if (language == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <>
std::optional<UserLanguage> fromRawValue<UserLanguage>(const QString &text)
{
    for (const auto &[language, raw] : userLanguageRawValues) {
        if (text == QLatin1String(raw))
            return language;
    }
    return std::nullopt;
}
