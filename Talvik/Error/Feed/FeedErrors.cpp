/*
 * Handles refused feed requests. A handler logs the error with the caller's location first, then
 * shows a banner if its type has one. The types that take a delegate pass the error on last, so a
 * screen reacts after the log line and the banner.
 */
#include "Talvik/Error/Feed/FeedErrors.h"

#include "Core/Localization/Categories/Comment.h"
#include "Core/Localization/Categories/Post.h"
#include "Core/Module/Banner/Banner.h"

// Passes no delegate on, so the call does not come back to this method.
void FeedRecentErrorDelegate::handle(const FeedRecentError &error)
{
    error.handle();
}

void FeedRecentError::handle(FeedRecentErrorDelegate *delegate, const std::source_location &at) const
{
    Log::error(*this, at);
    // A null delegate is allowed; the refusal then ends with the log line.
    if (delegate)
        delegate->handle(*this);
}

void FeedItemError::handle(FeedItemErrorDelegate *delegate, const std::source_location &at) const
{
    Log::error(*this, at);
    (new Banner(LocalizedString::Post::Error::retrieve()))->present(nullptr);
    if (delegate)
        delegate->handle(*this);
}

void FeedHideError::handle(const std::source_location &at) const
{
    Log::error(*this, at);
    (new Banner(LocalizedString::Post::Error::hidePost()))->present(nullptr);
}

void FeedDeleteError::handle(const std::source_location &at) const
{
    Log::error(*this, at);
    // Code 7437 gets its own text, while 7433 and 7435 share the general delete text with unnamed
    // codes.
    const QString text = *this == postNotVisible() ? LocalizedString::Post::Error::postNotVisible()
                                                   : LocalizedString::Post::Error::deletePost();
    (new Banner(text))->present(nullptr);
}

void FeedCommentsError::handle(FeedCommentsErrorDelegate *delegate, const std::source_location &at) const
{
    Log::error(*this, at);
    (new Banner(LocalizedString::Post::Error::loadingPreviousComments()))->present(nullptr);
    if (delegate)
        delegate->handle(*this);
}

void FeedSubmitCommentError::handle(FeedSubmitCommentErrorDelegate *delegate, const std::source_location &at) const
{
    Log::error(*this, at);
    // 7801 and 7802 both mean the post cannot be commented on, so they share one text; 7804 and
    // 7805 fall through to the general posting text.
    const bool inaccessible = *this == invalidPostId() || *this == postNotAccessible();
    const QString text =
        inaccessible ? LocalizedString::Comment::Error::postInvalid() : LocalizedString::Comment::Error::posting();
    (new Banner(text))->present(nullptr);
    if (delegate)
        delegate->handle(*this);
}
