#include "Core/Localization/Categories/Post.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

constexpr CatalogueEntry kPost_comment{"Post.comment", "post__comment", "comment", "Button text to comment", "",
                                       &Post::comment};
constexpr CatalogueEntry kPost_loadPreviousComments{"Post.loadPreviousComments",
                                                    "post__load_previous_comments",
                                                    "Load Previous Comments",
                                                    "Action to load previous comments",
                                                    "",
                                                    &Post::loadPreviousComments};
constexpr CatalogueEntry kPost_photoByYou{
    "Post.photoByYou", "post__photo_by_you", "Photos posted by you", "Title for photos posted by user", "",
    &Post::photoByYou};
constexpr CatalogueEntry kPost_noDescription{"Post.noDescription",
                                             "post__no_description",
                                             "No description available",
                                             "Display when no description is attached to a post",
                                             "",
                                             &Post::noDescription};
constexpr CatalogueEntry kPost_playVideo{
    "Post.playVideo", "post__play_video", "Play Video", "Button title to start playing a video", "", &Post::playVideo};
constexpr CatalogueEntry kPost_Error_loadingPreviousComments{"Post.Error.loadingPreviousComments",
                                                             "post__error__loading_previous_comments",
                                                             "Unable to load previous comments.",
                                                             "Error loading previous comments for a post",
                                                             "",
                                                             &Post::Error::loadingPreviousComments};
constexpr CatalogueEntry kPost_Error_retrieve{"Post.Error.retrieve",
                                              "post__error__retrieve",
                                              "Unable to retrieve this post. Please try again.",
                                              "Error trying to retrieve a post from the database",
                                              "",
                                              &Post::Error::retrieve};
constexpr CatalogueEntry kPost_Error_deletePost{"Post.Error.deletePost",
                                                "post__error__delete_post",
                                                "Error deleting post",
                                                "Text presented when error deleting a post",
                                                "",
                                                &Post::Error::deletePost};
constexpr CatalogueEntry kPost_Error_hidePost{
    "Post.Error.hidePost", "post__error__hide_post", "Error hiding post", "Text presented when error hiding a post", "",
    &Post::Error::hidePost};
constexpr CatalogueEntry kPost_Error_postNotVisible{"Post.Error.postNotVisible",
                                                    "post__error__post_not_visible",
                                                    "This post cannot be deleted because it is no longer visible",
                                                    "Error when trying to delete a hidden post",
                                                    "",
                                                    &Post::Error::postNotVisible};
constexpr CatalogueEntry kPost_Error_savePostDialogTitle{
    "Post.Error.savePostDialogTitle",
    "post__error__save_post_dialog_title",
    "Error Saving",
    "Title for alert dialog when attempt to save post to device does not work",
    "",
    &Post::Error::savePostDialogTitle};
constexpr CatalogueEntry kPost_Error_needPermissionSave{
    "Post.Error.needPermissionSave",
    "post__error__need_permission_save",
    "Lorvane may not have the neccessary permission to save this post. Please go to Settings -> Lorvane -> Photos and "
    "check your permission settings.",
    "Text for alert dialog that notifies user they may not have the neccessary permissions to save a post to their "
    "device",
    "",
    &Post::Error::needPermissionSave};
constexpr CatalogueEntry kPost_Delete_description{"Post.Delete.description",
                                                  "post__delete__description",
                                                  "Deleting this post will permanently remove it from your feed, and "
                                                  "it will no longer be viewable by anyone in your family network.",
                                                  "Description for deleting a post",
                                                  "",
                                                  &Post::Delete::description};
constexpr CatalogueEntry kPost_Delete_title{
    "Post.Delete.title", "post__delete__title", "Delete", "Title for deleting a post", "", &Post::Delete::title};
constexpr CatalogueEntry kPost_Delete_titlePhoto{
    "Post.Delete.titlePhoto", "post__delete__title_photo", "Delete Photo", "Title for button to delete a photo", "",
    &Post::Delete::titlePhoto};
constexpr CatalogueEntry kPost_Delete_titleVideo{
    "Post.Delete.titleVideo", "post__delete__title_video", "Delete Video", "Title for button to delete a video", "",
    &Post::Delete::titleVideo};
constexpr CatalogueEntry kPost_Hide_description{
    "Post.Hide.description",
    "post__hide__description",
    "Hiding this post will hide it from your feed, but it will still be viewable by anyone in your family network.",
    "Description for hiding a post",
    "",
    &Post::Hide::description};
constexpr CatalogueEntry kPost_Hide_title{"Post.Hide.title", "post__hide__title", "Hide", "Title for hiding a post", "",
                                          &Post::Hide::title};
constexpr CatalogueEntry kPost_Hide_titlePhoto{
    "Post.Hide.titlePhoto", "post__hide__title_photo", "Hide Photo", "Title for button to hide a photo", "",
    &Post::Hide::titlePhoto};
constexpr CatalogueEntry kPost_Hide_titleVideo{
    "Post.Hide.titleVideo", "post__hide__title_video", "Hide Video", "Title for button to delete a video", "",
    &Post::Hide::titleVideo};
constexpr CatalogueEntry kPost_photoBy{
    "Post.photoBy", "post__photo_by", "Photos posted by %1$@", "Title for photos posted by a contact", "@", nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kPost_comment,
    &kPost_loadPreviousComments,
    &kPost_photoByYou,
    &kPost_noDescription,
    &kPost_playVideo,
    &kPost_Error_loadingPreviousComments,
    &kPost_Error_retrieve,
    &kPost_Error_deletePost,
    &kPost_Error_hidePost,
    &kPost_Error_postNotVisible,
    &kPost_Error_savePostDialogTitle,
    &kPost_Error_needPermissionSave,
    &kPost_Delete_description,
    &kPost_Delete_title,
    &kPost_Delete_titlePhoto,
    &kPost_Delete_titleVideo,
    &kPost_Hide_description,
    &kPost_Hide_title,
    &kPost_Hide_titlePhoto,
    &kPost_Hide_titleVideo,
    &kPost_photoBy,
};

} // namespace

LOCALIZED_STRING_ENTRY(Post::comment, kPost_comment)
LOCALIZED_STRING_ENTRY(Post::loadPreviousComments, kPost_loadPreviousComments)
LOCALIZED_STRING_ENTRY(Post::photoByYou, kPost_photoByYou)
LOCALIZED_STRING_ENTRY(Post::noDescription, kPost_noDescription)
LOCALIZED_STRING_ENTRY(Post::playVideo, kPost_playVideo)
LOCALIZED_STRING_ENTRY(Post::Error::loadingPreviousComments, kPost_Error_loadingPreviousComments)
LOCALIZED_STRING_ENTRY(Post::Error::retrieve, kPost_Error_retrieve)
LOCALIZED_STRING_ENTRY(Post::Error::deletePost, kPost_Error_deletePost)
LOCALIZED_STRING_ENTRY(Post::Error::hidePost, kPost_Error_hidePost)
LOCALIZED_STRING_ENTRY(Post::Error::postNotVisible, kPost_Error_postNotVisible)
LOCALIZED_STRING_ENTRY(Post::Error::savePostDialogTitle, kPost_Error_savePostDialogTitle)
LOCALIZED_STRING_ENTRY(Post::Error::needPermissionSave, kPost_Error_needPermissionSave)
LOCALIZED_STRING_ENTRY(Post::Delete::description, kPost_Delete_description)
LOCALIZED_STRING_ENTRY(Post::Delete::title, kPost_Delete_title)
LOCALIZED_STRING_ENTRY(Post::Delete::titlePhoto, kPost_Delete_titlePhoto)
LOCALIZED_STRING_ENTRY(Post::Delete::titleVideo, kPost_Delete_titleVideo)
LOCALIZED_STRING_ENTRY(Post::Hide::description, kPost_Hide_description)
LOCALIZED_STRING_ENTRY(Post::Hide::title, kPost_Hide_title)
LOCALIZED_STRING_ENTRY(Post::Hide::titlePhoto, kPost_Hide_titlePhoto)
LOCALIZED_STRING_ENTRY(Post::Hide::titleVideo, kPost_Hide_titleVideo)

QString Post::photoBy(const std::optional<QString> &firstname)
{
    return Catalogue::format(kPost_photoBy, {firstname.value_or(QString())});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> postEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
