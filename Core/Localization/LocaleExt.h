#pragma once

#include <QString>

#include <optional>

class QLocale;

namespace LocaleExt {

// "en-US" for English in the United States; none when the locale names no language or no region (the C locale).
std::optional<QString> hyphenatedLanguageRegionCode(const QLocale &locale);

// The two-letter language code ("en"); none for the C locale, which names no language. Without a locale, the
// current one.
std::optional<QString> languageCode(const QLocale &locale);
std::optional<QString> languageCode();

} // namespace LocaleExt
