#include "Core/Localization/Categories/Share.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kShare_share{"Share.share", "share__share", "Share", "Button title to share post", "",
                                      &Share::share};
constexpr CatalogueEntry kShare_pickGallery{
    "Share.pickGallery", "share__pick_gallery", "Pick From Gallery", "Button title for picking gallery", "",
    &Share::pickGallery};
constexpr CatalogueEntry kShare_takePicture{
    "Share.takePicture", "share__take_picture", "Take a Picture", "Button title to take a picture", "",
    &Share::takePicture};
constexpr CatalogueEntry kShare_addCaption{
    "Share.addCaption", "share__add_caption", "Add Caption...", "Button title to add caption to post", "",
    &Share::addCaption};
constexpr CatalogueEntry kShare_editCaption{
    "Share.editCaption", "share__edit_caption", "Edit Caption...", "Button title to edit caption on post", "",
    &Share::editCaption};
constexpr CatalogueEntry kShare_inProgress{"Share.inProgress",
                                           "share__in_progress",
                                           "Your upload is in progress.",
                                           "Message displayed while a post is waiting to uplaod",
                                           "",
                                           &Share::inProgress};
constexpr CatalogueEntry kShare_success{"Share.success",
                                        "share__success",
                                        "Your post uploaded successfully. Refresh your feed to see it.",
                                        "Message displayed after and post uploads successfully",
                                        "",
                                        &Share::success};
constexpr CatalogueEntry kShare_selectOne{"Share.selectOne",
                                          "share__select_one",
                                          "Please select at least one item.",
                                          "Banner text to inform a user to select atleast one item in gallery picker",
                                          "",
                                          &Share::selectOne};
constexpr CatalogueEntry kShare_videoUnavailable{
    "Share.videoUnavailable",
    "share__video_unavailable",
    "Video Sharing Unavailable",
    "Title for dialog when trying to share a video, which we do not support yet",
    "",
    &Share::videoUnavailable};
constexpr CatalogueEntry kShare_videoUnavailableExplanation{
    "Share.videoUnavailableExplanation",
    "share__video_unavailable_explanation",
    "Sorry, sharing videos is not available yet.",
    "Description for dialog when trying to share a video, which we do not support yet",
    "",
    &Share::videoUnavailableExplanation};
constexpr CatalogueEntry kShare_configureSettings{"Share.configureSettings",
                                                  "share__configure_settings",
                                                  "Configure Settings",
                                                  "Button title to take you to settings.",
                                                  "",
                                                  &Share::configureSettings};
constexpr CatalogueEntry kShare_notSeeing{"Share.notSeeing",
                                          "share__not_seeing",
                                          "Not seeing the photo you are looking for?",
                                          "Description for when the user doesn't see the photos they are looking for.",
                                          "",
                                          &Share::notSeeing};
constexpr CatalogueEntry kShare_tapToReview{"Share.tapToReview",
                                            "share__tap_to_review",
                                            "Tap to review your privacy settings.",
                                            "Action request to tap somewhere to review photo privacy settings.",
                                            "",
                                            &Share::tapToReview};
constexpr CatalogueEntry kShare_tapToEditSelected{"Share.tapToEditSelected",
                                                  "share__tap_to_edit_selected",
                                                  "Tap to edit selected photos.",
                                                  "Action request to tap to review selected photos",
                                                  "",
                                                  &Share::tapToEditSelected};
constexpr CatalogueEntry kShare_sharePost{
    "Share.sharePost", "share__share_post", "Share Post", "Title for screen to share posts", "", &Share::sharePost};
constexpr CatalogueEntry kShare_addCaptions{
    "Share.addCaptions", "share__add_captions", "Add Captions", "Label for adding post captions", "",
    &Share::addCaptions};
constexpr CatalogueEntry kShare_sharedCaption{
    "Share.sharedCaption", "share__shared_caption", "Shared Caption", "Label for Shared Caption", "",
    &Share::sharedCaption};
constexpr CatalogueEntry kShare_uniqueCaption{
    "Share.uniqueCaption", "share__unique_caption", "Unique Captions", "Label for Unique Caption", "",
    &Share::uniqueCaption};
constexpr CatalogueEntry kShare_shareUniqueDescription{
    "Share.shareUniqueDescription",
    "share__share_unique_description",
    "Shared captions add the same caption to all.\nUnique captions allow for a unique caption for each.",
    "Description explaining the different between shared and unique captions",
    "",
    &Share::shareUniqueDescription};
constexpr CatalogueEntry kShare_Error_noNetwork{"Share.Error.noNetwork",
                                                "share__error__no_network",
                                                "Cannot share without network",
                                                "Error when trying to share with no network",
                                                "",
                                                &Share::Error::noNetwork};
constexpr CatalogueEntry kShare_Error_corruptMedia{"Share.Error.corruptMedia",
                                                   "share__error__corrupt_media",
                                                   "Unable to process media.",
                                                   "Error trying to upload unknown or corrupt media",
                                                   "",
                                                   &Share::Error::corruptMedia};
constexpr CatalogueEntry kShare_Error_generic{"Share.Error.generic",
                                              "share__error__generic",
                                              "Unable to share your post.",
                                              "Text presented when there is a general error with sharing a post",
                                              "",
                                              &Share::Error::generic};
constexpr CatalogueEntry kShare_Error_shareExternal{
    "Share.Error.shareExternal",
    "share__error__share_external",
    "Unable to share this post.",
    "Text presented when there is a general error when sharing a post from the feed",
    "",
    &Share::Error::shareExternal};
constexpr CatalogueEntry kShare_Error_uploading{"Share.Error.uploading",
                                                "share__error__uploading",
                                                "Upload failed. Please try again later.",
                                                "Message displayed when an upload fails to complete",
                                                "",
                                                &Share::Error::uploading};
constexpr CatalogueEntry kShare_more{
    "Share.more", "share__more", "+ %i more", "Show how many more photos included in a post", "d", nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kShare_share,
    &kShare_pickGallery,
    &kShare_takePicture,
    &kShare_addCaption,
    &kShare_editCaption,
    &kShare_inProgress,
    &kShare_success,
    &kShare_selectOne,
    &kShare_videoUnavailable,
    &kShare_videoUnavailableExplanation,
    &kShare_configureSettings,
    &kShare_notSeeing,
    &kShare_tapToReview,
    &kShare_tapToEditSelected,
    &kShare_sharePost,
    &kShare_addCaptions,
    &kShare_sharedCaption,
    &kShare_uniqueCaption,
    &kShare_shareUniqueDescription,
    &kShare_Error_noNetwork,
    &kShare_Error_corruptMedia,
    &kShare_Error_generic,
    &kShare_Error_shareExternal,
    &kShare_Error_uploading,
    &kShare_more,
};

} // namespace

LOCALIZED_STRING_ENTRY(Share::share, kShare_share)
LOCALIZED_STRING_ENTRY(Share::pickGallery, kShare_pickGallery)
LOCALIZED_STRING_ENTRY(Share::takePicture, kShare_takePicture)
LOCALIZED_STRING_ENTRY(Share::addCaption, kShare_addCaption)
LOCALIZED_STRING_ENTRY(Share::editCaption, kShare_editCaption)
LOCALIZED_STRING_ENTRY(Share::inProgress, kShare_inProgress)
LOCALIZED_STRING_ENTRY(Share::success, kShare_success)
LOCALIZED_STRING_ENTRY(Share::selectOne, kShare_selectOne)
LOCALIZED_STRING_ENTRY(Share::videoUnavailable, kShare_videoUnavailable)
LOCALIZED_STRING_ENTRY(Share::videoUnavailableExplanation, kShare_videoUnavailableExplanation)
LOCALIZED_STRING_ENTRY(Share::configureSettings, kShare_configureSettings)
LOCALIZED_STRING_ENTRY(Share::notSeeing, kShare_notSeeing)
LOCALIZED_STRING_ENTRY(Share::tapToReview, kShare_tapToReview)
LOCALIZED_STRING_ENTRY(Share::tapToEditSelected, kShare_tapToEditSelected)
LOCALIZED_STRING_ENTRY(Share::sharePost, kShare_sharePost)
LOCALIZED_STRING_ENTRY(Share::addCaptions, kShare_addCaptions)
LOCALIZED_STRING_ENTRY(Share::sharedCaption, kShare_sharedCaption)
LOCALIZED_STRING_ENTRY(Share::uniqueCaption, kShare_uniqueCaption)
LOCALIZED_STRING_ENTRY(Share::shareUniqueDescription, kShare_shareUniqueDescription)
LOCALIZED_STRING_ENTRY(Share::Error::noNetwork, kShare_Error_noNetwork)
LOCALIZED_STRING_ENTRY(Share::Error::corruptMedia, kShare_Error_corruptMedia)
LOCALIZED_STRING_ENTRY(Share::Error::generic, kShare_Error_generic)
LOCALIZED_STRING_ENTRY(Share::Error::shareExternal, kShare_Error_shareExternal)
LOCALIZED_STRING_ENTRY(Share::Error::uploading, kShare_Error_uploading)

QString Share::more(qint64 items)
{
    return Catalogue::format(kShare_more, {static_cast<long long>(items)});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> shareEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
