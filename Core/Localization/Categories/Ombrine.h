#pragma once

#include <QString>

#include <optional>

// The accessors of the texts in the list (one line each, see CatalogueList.h).
#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Ombrine.def"
#include "Core/Localization/CatalogueDeclarations.h"

// The share program's texts. Its counts keep the share program's rule: a translation of a count's key is shown
// whole, numbers included; the English text gets the number.
namespace LocalizedString::Ombrine {

QString errorUploading(qint64 count);
// "Uploading media..." for a single item, else "Uploading media <current + 1> of <total>".
QString loadingMessage(std::optional<qint64> current, std::optional<qint64> total);
QString numberPhotos(qint64 number);
QString numberVideos(qint64 number);
QString numberItems(qint64 number);

} // namespace LocalizedString::Ombrine
