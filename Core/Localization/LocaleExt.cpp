/*
 * Turns a QLocale into the short codes for its language and region, and answers none where the
 * locale names nothing concrete.
 */
#include "Core/Localization/LocaleExt.h"

#include <QLocale>

namespace LocaleExt {

std::optional<QString> hyphenatedLanguageRegionCode(const QLocale &locale)
{
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C
        || locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    const QString language = QLocale::languageToCode(locale.language());
    const QString region = QLocale::territoryToCode(locale.territory());
    // An empty half would leave a code such as "-US" or "en-", so either one missing gives none.
    if (language.isEmpty() || region.isEmpty())
        return std::nullopt;
    return language + QLatin1Char('-') + region;
}

std::optional<QString> languageCode(const QLocale &locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return std::nullopt;
    return QLocale::languageToCode(locale.language());
}

std::optional<QString> languageCode()
{
    // A default-constructed QLocale is the application's default locale, so the answer follows
    // QLocale::setDefault.
    return languageCode(QLocale());
}

} // namespace LocaleExt
