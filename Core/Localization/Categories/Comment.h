#pragma once

#include <QString>
#include <QtGlobal>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Comment.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Comment {

// Counts are written as plain decimal digits in every locale.
QString more(qint64 count);
// "View 1 comment" for exactly one comment, else "View <count> comments".
QString view(qint64 count);

} // namespace LocalizedString::Comment
