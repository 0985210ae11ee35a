#pragma once

#include <QString>
#include <QtGlobal>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Upload.def"
#include "Core/Localization/CatalogueDeclarations.h"

namespace LocalizedString::Upload {

QString uploading(qint64 current, qint64 maximum);
QString itemTitle(qint64 index, qint64 count);

} // namespace LocalizedString::Upload

namespace LocalizedString::Upload::Error {

// Always the plural sentence; a single failure reads general() instead.
QString title(qint64 failedCount);

} // namespace LocalizedString::Upload::Error
