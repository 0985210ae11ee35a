/*
 * Supplies the upload texts from Upload.def and fills in progress and failure counts.
 */
#include "Core/Localization/Categories/Upload.h"

#include "Core/Localization/Catalogue.h"

#define LOCALIZED_STRING_LIST "Core/Localization/Categories/Upload.def"
#define LOCALIZED_STRING_GROUP uploadEntries
#include "Core/Localization/CatalogueDefinitions.h"

namespace LocalizedString {

QString Upload::uploading(qint64 current, qint64 maximum)
{
    return Catalogue::format(uploadingEntry, {static_cast<long long>(current), static_cast<long long>(maximum)});
}

QString Upload::itemTitle(qint64 index, qint64 count)
{
    // The index is shown as given; nothing is added, unlike in Ombrine::loadingMessage, so a
    // caller that counts from 0 must add 1 itself.
    return Catalogue::format(itemTitleEntry, {static_cast<long long>(index), static_cast<long long>(count)});
}

QString Upload::Error::title(qint64 failedCount)
{
    return Catalogue::format(titleEntry, {static_cast<long long>(failedCount)});
}

} // namespace LocalizedString
