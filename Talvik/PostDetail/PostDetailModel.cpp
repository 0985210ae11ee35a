/*
 * Keeps the post on screen in step with the backend: open sets the id and a first copy, and fetch,
 * loadPreviousComments and sendComment then replace or extend that copy as replies come in.
 * Comments run oldest first, so older pages go in front and new comments at the end. Replies pass
 * a guard on lifetime and report through a Completion after the post has been changed. Sending has
 * a second route: a comment whose reply was lost is remembered in lostComment and looked for on
 * the post before it is sent again.
 */
#include "Talvik/PostDetail/PostDetailModel.h"

#include "Core/API/Provider/APIUnauthorizedSegueable.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Comment.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/PostNotificationNames.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Response/Feed/FeedResponses.h"

#include <utility>

namespace {

// The result code of a call the backend carried out; a failure that carries it is a reply that could not be read.
constexpr qint64 acceptedCode = 1000;

template <typename T>
PostDetailModel::Outcome outcomeOf(const Platform::Result<T, Platform::RequestError> &result)
{
    if (result)
        return {true, std::nullopt};
    return {false, ResponseExt::errorCode(result.error())};
}

// The posted comment, by the logged-in person, joins the post unless the post has it already (a fetch may have
// brought it while it was on its way).
void addPostedComment(Post &post, Comment comment)
{
    comment.author = Store::User::current();
    if (!post.comments.contains(comment)) {
        post.comments.append(comment);
        // The total moves only with the list: a post showing 4 of 9 becomes 5 of 10, while one
        // that already has the comment stays as it is.
        post.totalComments += 1;
    }
}

// The screen went before the reply: a refusal is still told, and a posted comment still reaches the feed, on the
// post as it was when sent (while the account that sent it is logged in: its requests end with it).
void settledAfterClose(const std::optional<Post> &sentTo,
                       Platform::Result<FeedSubmitCommentResponse, Platform::RequestError> result)
{
    if (!result) {
        if (const auto code = ResponseExt::errorCode(result.error()))
            FeedSubmitCommentError(*code).handle(static_cast<FeedSubmitCommentErrorDelegate *>(nullptr));
        return;
    }
    PostDetailModel::announcePosted();
    if (!sentTo)
        return;
    Post post = *sentTo;
    addPostedComment(post, std::move(result).value().comment);
    MainQueue::async([post] { NotificationCenterExt::post(NotificationNameExt::postUpdated(), post); });
}

} // namespace

PostDetailModel::PostDetailModel(const FeedAPIConsumer *requests)
    : requests(requests)
{
}

// The consumer behind `requests` is not owned and must outlive the model. The fallback is built on
// first use and then shared.
const APIProvider<FeedAPI> &PostDetailModel::feedApiProvider() const
{
    static const FeedAPIConsumer processWide;
    return (requests ? requests : &processWide)->feedApiProvider();
}

// Static and free of model state, so settledAfterClose can call it once the model is gone.
void PostDetailModel::announcePosted()
{
    MainQueue::async(
        [] { (new Banner(LocalizedString::Comment::success(), UIColor::bannerGreen()))->present(nullptr); });
}

// Has to come before the requests: fetch, reportViewed and sendComment all use postID and would
// ask for post 0 without it. The post may still be empty afterwards, and fetch then fills it.
void PostDetailModel::open(qint64 id, const std::optional<Post> &openersCopy)
{
    postID = id;
    post = Store::Post::from(id);
    if (!post)
        post = openersCopy;
}

void PostDetailModel::reportViewed()
{
    Account::requests().request<FeedViewedResponse>(feedApiProvider(), FeedAPI::viewed(postID.value_or(0)));
}

void PostDetailModel::fetch(Completion completion)
{
    Account::requests().request<FeedItemResponse>(
        feedApiProvider(), FeedAPI::item(postID.value_or(0)), nullptr,
        Platform::guarded(lifetime, [this, completion = std::move(completion)](
                                        Platform::Result<FeedItemResponse, Platform::RequestError> result) {
            if (result) {
                FeedItemResponse response = std::move(result).value();
                // Comments missing from the reply are kept only if they are no newer than its
                // first one. With 10:00, 10:05 and 10:10 shown and a reply holding 10:05 and
                // 10:15, 10:00 goes in front, while 10:10 is dropped, since the reply covers that
                // time and lacks it. An empty reply keeps them all.
                QList<Comment> older;
                if (post)
                    for (const Comment &comment : std::as_const(post->comments))
                        if (!response.post.comments.contains(comment)
                            && (response.post.comments.isEmpty()
                                || comment.posted <= response.post.comments.first().posted))
                            older << comment;
                response.post.comments = older + response.post.comments;
                post = response.post;
                completion({true, std::nullopt});
                return;
            }
            completion(outcomeOf(result));
        }));
}

bool PostDetailModel::loadPreviousComments(const std::shared_ptr<APIUnauthorizedSegueable> &errorDelegate,
                                           Completion completion)
{
    if (!post || loadingComments || !moreComments)
        return false;
    loadingComments = true;
    std::optional<QDateTime> before;
    if (!post->comments.isEmpty())
        before = post->comments.first().posted;
    Account::requests().request<FeedCommentsResponse>(
        feedApiProvider(), FeedAPI::comments(post->id, before), errorDelegate,
        Platform::guarded(lifetime, [this, completion = std::move(completion)](
                                        Platform::Result<FeedCommentsResponse, Platform::RequestError> result) {
            // Cleared before the completion, so a header built from there no longer shows a page
            // on its way, and cleared on failure too, so the page can be asked for again.
            loadingComments = false;
            // Taken before the result is moved from below.
            const Outcome outcome = outcomeOf(result);
            if (result && post) {
                const FeedCommentsResponse page = std::move(result).value();
                QList<Comment> merged;
                for (const Comment &comment : page.comments)
                    if (!post->comments.contains(comment) && !merged.contains(comment))
                        merged << comment;
                // A page of 08:00 and 09:00 in front of 10:00 keeps the list oldest first, so
                // first() is again the cursor for the next page.
                post->comments = merged + post->comments;
                post->totalComments = page.commentsTotal;
                if (!page.paging.next.before || page.comments.isEmpty())
                    moreComments = false;
            }
            completion(outcome);
        }));
    return true;
}

void PostDetailModel::sendComment(const QString &text, Completion completion)
{
    // Only the very same text is looked for; an edited one counts as a new comment and is sent
    // straight away.
    if (lostComment && lostComment->text == text)
        lookForLostComment(text, std::move(completion));
    else
        submitComment(text, std::move(completion));
}

void PostDetailModel::lookForLostComment(const QString &text, Completion completion)
{
    Account::requests().request<FeedItemResponse>(
        feedApiProvider(), FeedAPI::item(postID.value_or(0)), nullptr,
        Platform::guarded(lifetime, [this, text, completion = std::move(completion)](
                                        Platform::Result<FeedItemResponse, Platform::RequestError> result) {
            // Without an answer the text stays for another try.
            if (!result || !lostComment) {
                completion({false, std::nullopt});
                return;
            }
            // The record is used up here: whether the comment is found or sent again, the old
            // record must not steer a later try.
            const LostComment lost = *std::exchange(lostComment, std::nullopt);
            const Store::User::UserPtr user = Store::User::current();
            // With 7 and 8 known, a 9 by the same person with the same text is the lost comment,
            // while an 8 that matches is an earlier one and does not stop the new send.
            for (const Comment &comment : std::as_const(result.value().post.comments))
                if (user && comment.authorID == user->id() && comment.text == text
                    && !lost.known.contains(comment.id)) {
                    commentPosted(comment, completion);
                    return;
                }
            submitComment(text, completion);
        }));
}

void PostDetailModel::submitComment(const QString &text, Completion completion)
{
    // Copied now, because after the model is gone only this snapshot is left for
    // settledAfterClose. Its comment ids also become the known ones if the reply is lost.
    const std::optional<Post> sentTo = post;
    auto settle = Platform::guarded(
        lifetime, [this, text, sentTo, completion = std::move(completion)](
                      Platform::Result<FeedSubmitCommentResponse, Platform::RequestError> result, bool &settled) {
            // Tells the wrapper below that the model was alive and took the reply; otherwise the
            // guard skips this body and the flag stays false.
            settled = true;
            if (result && post) {
                lostComment.reset();
                commentPosted(std::move(result).value().comment, completion);
                return;
            }
            lostComment.reset();
            Outcome outcome{false, std::nullopt};
            if (!result) {
                // A comment accepted by a reply that cannot be read is on the post: looked for as a lost one.
                if (const auto code = ResponseExt::errorCode(result.error()); code && code != acceptedCode) {
                    // The backend refused the text, so nothing is remembered and the next try
                    // sends it directly.
                    outcome.code = code;
                } else {
                    LostComment lost{text, {}};
                    if (sentTo)
                        for (const Comment &comment : sentTo->comments)
                            lost.known << comment.id;
                    lostComment = std::move(lost);
                }
            }
            completion(outcome);
        });
    Account::requests().request<FeedSubmitCommentResponse>(
        feedApiProvider(), FeedAPI::submitComment(postID.value_or(0), text), nullptr,
        [settle = std::move(settle),
         sentTo](Platform::Result<FeedSubmitCommentResponse, Platform::RequestError> result) mutable {
            bool settled = false;
            // Passed without a move, so settledAfterClose still has the whole reply when the guard
            // did not run.
            settle(result, settled);
            if (!settled)
                settledAfterClose(sentTo, std::move(result));
        });
}

void PostDetailModel::commentPosted(Comment comment, const Completion &completion)
{
    // The newest copy: a fetch may have replaced the post while the comment was on its way.
    if (post)
        addPostedComment(*post, std::move(comment));
    completion({true, std::nullopt});
}
