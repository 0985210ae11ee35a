/*
 * Resolves catalogue entries to text and fills their formats. A lookup prefers the current string
 * table and falls back to the entry's English when there is no table or the key is not in it.
 * Filling falls back in the same way when the text and the arguments do not fit together.
 */
#include "Core/Localization/Catalogue.h"

#include "Core/Localization/StringTable.h"

#include <QLocale>

namespace LocalizedString::Catalogue {

QString english(const CatalogueEntry &entry)
{
    // English defaults are decoded as UTF-8, so they may hold characters beyond Latin-1; keys are
    // read as Latin-1.
    return QString::fromUtf8(entry.english);
}

QString lookup(const CatalogueEntry &entry)
{
    if (const auto table = StringTable::current()) {
        if (auto text = table->text(QString::fromLatin1(entry.key)))
            return *text;
    }
    return english(entry);
}

QString fill(const CatalogueEntry &entry, const QString &format, std::initializer_list<FormatArgument> arguments)
{
    const std::vector<FormatArgument> values(arguments);
    const QLocale locale;
    if (auto filled = fillFormat(format, values, locale))
        return *filled;
    // The English formats are checked against their arguments by the tests, so this cannot fail again.
    return fillFormat(english(entry), values, locale).value_or(english(entry));
}

QString format(const CatalogueEntry &entry, std::initializer_list<FormatArgument> arguments)
{
    return fill(entry, lookup(entry), arguments);
}

} // namespace LocalizedString::Catalogue
