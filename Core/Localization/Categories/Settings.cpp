#include "Core/Localization/Categories/Settings.h"

#include "Core/Localization/Catalogue.h"

#include <QLocale>

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Settings.def"
#define LOCALIZED_STRING_GROUP settingsEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

namespace {

// Every word's first letter upper case and the rest lower case, in the user's locale; words are separated by white
// space.
QString capitalisedWords(const QString &text)
{
    const QLocale locale;
    QString result = locale.toLower(text);
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            result.replace(i, 1, locale.toUpper(QString(c)));
            wordStart = false;
        }
    }
    return result;
}

} // namespace

QString Settings::Other::Billing::phone(const QString &type)
{
    return Catalogue::format(phoneEntry, {capitalisedWords(type)});
}

QString Settings::Other::Logout::getLogoutMessage(const QString &word)
{
    return Catalogue::format(getLogoutMessageEntry, {word});
}

} // namespace LocalizedString
