#include "Core/Localization/Categories/Comment.h"

#include "Core/Localization/Catalogue.h"

#include <span>

namespace LocalizedString {

namespace {

QString Comment_viewOne();

constexpr CatalogueEntry kComment_post{
    "Comment.post", "comment__post", "Post", "Button title for submitting a comment", "", &Comment::post};
constexpr CatalogueEntry kComment_commentTitle{
    "Comment.commentTitle", "comment__comment_title", "Comment", "Comment Action", "", &Comment::commentTitle};
constexpr CatalogueEntry kComment_newComment{
    "Comment.newComment", "comment__new_comment", "New Comment", "New comment title", "", &Comment::newComment};
constexpr CatalogueEntry kComment_notYetFinishedPosting{
    "Comment.notYetFinishedPosting",
    "comment__not_yet_finished_posting",
    "Please wait for your comment to finish posting before posting another",
    "Message that displays when trying to comment on a post with a pending comment still posting",
    "",
    &Comment::notYetFinishedPosting};
constexpr CatalogueEntry kComment_posting{
    "Comment.posting", "comment__posting", "Posting", "Text for when a new comment is actively posting", "",
    &Comment::posting};
constexpr CatalogueEntry kComment_success{"Comment.success",
                                          "comment__success",
                                          "Comment posted successfully",
                                          "Success message after a comment has posted",
                                          "",
                                          &Comment::success};
constexpr CatalogueEntry kComment_leftAVoiceComment{
    "Comment.leftAVoiceComment",
    "comment__left_a_voice_comment",
    "left a voice comment",
    "Shown for comment previews instead of an actual playable voice comment",
    "",
    &Comment::leftAVoiceComment};
constexpr CatalogueEntry kComment_viewOne{
    "Comment.viewOne",
    "comment__view_one",
    "View 1 comment",
    "Action for user to view comments for a post when there is currently only one comment",
    "",
    &Comment_viewOne};
constexpr CatalogueEntry kComment_Error_voiceComment{"Comment.Error.voiceComment",
                                                     "comment__error__voice_comment",
                                                     "Voice comment failed to load.",
                                                     "Text presented when voice comment fails to load",
                                                     "",
                                                     &Comment::Error::voiceComment};
constexpr CatalogueEntry kComment_Error_posting{"Comment.Error.posting",
                                                "comment__error__posting",
                                                "Posting comment failed.",
                                                "Error mesage when posting a comment fails",
                                                "",
                                                &Comment::Error::posting};
constexpr CatalogueEntry kComment_Error_postInvalid{"Comment.Error.postInvalid",
                                                    "comment__error__post_invalid",
                                                    "The post you're trying to comment is inaccessible",
                                                    "Error when trying to post a comment on an inaccessible post",
                                                    "",
                                                    &Comment::Error::postInvalid};
constexpr CatalogueEntry kComment_Error_noNetwork{"Comment.Error.noNetwork",
                                                  "comment__error__no_network",
                                                  "Cannot post comment without network",
                                                  "Error when trying to post comment with no network",
                                                  "",
                                                  &Comment::Error::noNetwork};
constexpr CatalogueEntry kComment_more{
    "Comment.more", "comment__more", "%@ more comment(s)", "Shows a user how many more comments are available", "@",
    nullptr};
constexpr CatalogueEntry kComment_view{
    "Comment.view",
    "comment__view",
    "View %@ comments",
    "Action for user to view all comments on a post given the total number of comments",
    "@",
    nullptr};

constexpr const CatalogueEntry *entries[] = {
    &kComment_post,
    &kComment_commentTitle,
    &kComment_newComment,
    &kComment_notYetFinishedPosting,
    &kComment_posting,
    &kComment_success,
    &kComment_leftAVoiceComment,
    &kComment_viewOne,
    &kComment_Error_voiceComment,
    &kComment_Error_posting,
    &kComment_Error_postInvalid,
    &kComment_Error_noNetwork,
    &kComment_more,
    &kComment_view,
};

LOCALIZED_STRING_ENTRY(Comment_viewOne, kComment_viewOne)

} // namespace

LOCALIZED_STRING_ENTRY(Comment::post, kComment_post)
LOCALIZED_STRING_ENTRY(Comment::commentTitle, kComment_commentTitle)
LOCALIZED_STRING_ENTRY(Comment::newComment, kComment_newComment)
LOCALIZED_STRING_ENTRY(Comment::notYetFinishedPosting, kComment_notYetFinishedPosting)
LOCALIZED_STRING_ENTRY(Comment::posting, kComment_posting)
LOCALIZED_STRING_ENTRY(Comment::success, kComment_success)
LOCALIZED_STRING_ENTRY(Comment::leftAVoiceComment, kComment_leftAVoiceComment)
LOCALIZED_STRING_ENTRY(Comment::Error::voiceComment, kComment_Error_voiceComment)
LOCALIZED_STRING_ENTRY(Comment::Error::posting, kComment_Error_posting)
LOCALIZED_STRING_ENTRY(Comment::Error::postInvalid, kComment_Error_postInvalid)
LOCALIZED_STRING_ENTRY(Comment::Error::noNetwork, kComment_Error_noNetwork)

QString Comment::more(qint64 count)
{
    return Catalogue::format(kComment_more, {QString::number(count)});
}

QString Comment::view(qint64 count)
{
    if (count == 1)
        return Comment_viewOne();
    return Catalogue::format(kComment_view, {QString::number(count)});
}

namespace Catalogue {

std::span<const CatalogueEntry *const> commentEntries()
{
    return entries;
}

} // namespace Catalogue

} // namespace LocalizedString
