#pragma once

#include <QString>

#include <optional>

class QLocale;

namespace LocaleExt {

// "en-US" for English in the United States; none when the locale names no language or no region (the C locale).
std::optional<QString> hyphenatedLanguageRegionCode(const QLocale &locale);

} // namespace LocaleExt
