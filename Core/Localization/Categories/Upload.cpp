#include "Core/Localization/Categories/Upload.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kUpload_pending{
    "Upload.pending", "upload__pending", "Pending Uploads", "Title for pending uploads", "", &Upload::pending};
constexpr CatalogueEntry kUpload_retry{"Upload.retry", "upload__retry", "Retry", "Title for retrying upload", "",
                                       &Upload::retry};
constexpr CatalogueEntry kUpload_viewProgress{
    "Upload.viewProgress", "upload__view_progress", "View Progress", "Title for viewing progress of uploads", "",
    &Upload::viewProgress};
constexpr CatalogueEntry kUpload_Delete_confirmation{"Upload.Delete.confirmation",
                                                     "upload__delete__confirmation",
                                                     "Delete",
                                                     "Dialog title for deleting failed uploads",
                                                     "",
                                                     &Upload::Delete::confirmation};
constexpr CatalogueEntry kUpload_Delete_areYouSure{
    "Upload.Delete.areYouSure",
    "upload__delete__are_you_sure",
    "Are you sure you want to delete failed uploads?",
    "Confirmation explanation making sure a user would like to delete the failed uploads from the queue",
    "",
    &Upload::Delete::areYouSure};
constexpr CatalogueEntry kUpload_Error_general{
    "Upload.Error.general", "upload__error__general", "Error uploading item", "Error when trying to upload", "",
    &Upload::Error::general};
constexpr CatalogueEntry kUpload_uploading{
    "Upload.uploading",
    "upload__uploading",
    "Uploading %d of %d",
    "Label displayed at the top of the feed which describes upload status of media items. Progress is also represented "
    "by a status bar directly beneath the label.",
    "dd",
    nullptr};
constexpr CatalogueEntry kUpload_itemTitle{"Upload.itemTitle",
                                           "upload__item_title",
                                           "Item %d of %d",
                                           "Title for individual item being uploaded",
                                           "dd",
                                           nullptr};
constexpr CatalogueEntry kUpload_Error_title{"Upload.Error.title",
                                             "upload__error__title",
                                             "Error uploading %d items",
                                             "Title for failed number of uploads",
                                             "d",
                                             nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kUpload_pending,           &kUpload_retry,         &kUpload_viewProgress, &kUpload_Delete_confirmation,
    &kUpload_Delete_areYouSure, &kUpload_Error_general, &kUpload_uploading,    &kUpload_itemTitle,
    &kUpload_Error_title,
};

} // namespace

LOCALIZED_STRING_ENTRY(Upload::pending, kUpload_pending)
LOCALIZED_STRING_ENTRY(Upload::retry, kUpload_retry)
LOCALIZED_STRING_ENTRY(Upload::viewProgress, kUpload_viewProgress)
LOCALIZED_STRING_ENTRY(Upload::Delete::confirmation, kUpload_Delete_confirmation)
LOCALIZED_STRING_ENTRY(Upload::Delete::areYouSure, kUpload_Delete_areYouSure)
LOCALIZED_STRING_ENTRY(Upload::Error::general, kUpload_Error_general)

QString Upload::uploading(qint64 current, qint64 maximum)
{
    return Catalogue::format(kUpload_uploading, {static_cast<long long>(current), static_cast<long long>(maximum)});
}

QString Upload::itemTitle(qint64 index, qint64 count)
{
    return Catalogue::format(kUpload_itemTitle, {static_cast<long long>(index), static_cast<long long>(count)});
}

QString Upload::Error::title(qint64 failedCount)
{
    return Catalogue::format(kUpload_Error_title, {static_cast<long long>(failedCount)});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> uploadEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
