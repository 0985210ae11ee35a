#pragma once

// Used by the catalogue's group files only; screens include the group headers.

#include "Core/Localization/CatalogueEntry.h"
#include "Core/Localization/Format.h"

#include <QString>

#include <initializer_list>

namespace LocalizedString::Catalogue {

QString english(const CatalogueEntry &entry);
// The entry's text in the running program's table, or its English default; looked up anew on every call.
QString lookup(const CatalogueEntry &entry);
// Fills `format`, the entry's text as read earlier, for the current locale. A text whose directives do not fit the
// entry's arguments (a faulty translation) gives way to the English default.
QString fill(const CatalogueEntry &entry, const QString &format, std::initializer_list<FormatArgument> arguments);
// Looks the entry up and fills it: the path of every formatting function with a key of its own.
QString format(const CatalogueEntry &entry, std::initializer_list<FormatArgument> arguments);

} // namespace LocalizedString::Catalogue

// An entry is looked up on its first read and keeps that text for the life of the process; concurrent first reads
// wait for the one lookup.
#define LOCALIZED_STRING_ENTRY(function, entry)                                                                        \
    QString function()                                                                                                 \
    {                                                                                                                  \
        static const QString value = ::LocalizedString::Catalogue::lookup(entry);                                      \
        return value;                                                                                                  \
    }
