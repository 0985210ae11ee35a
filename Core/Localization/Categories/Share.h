#pragma once

#include <QString>
#include <QtGlobal>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Share.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Share {

QString more(qint64 items);

} // namespace LocalizedString::Share
