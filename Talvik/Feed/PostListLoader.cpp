/*
 * Loads a paged list of posts and merges each page into posts, while paging keeps the date the
 * next older page starts from. reload sends its request through newest, whose state also answers
 * isLoading. Its reply handler applies the removals and changes noted meanwhile, merges the page,
 * moves paging on and then reports. remove and update therefore act twice: on the list at once
 * and, during a load, through a note for the reply.
 */
#include "Talvik/Feed/PostListLoader.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Extension/ListExt.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/Feed/FeedErrors.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Response/Feed/FeedResponses.h"

#include <QHash>
#include <QSet>

#include <utility>

PostListLoader::PostListLoader(Options options)
    : paging(std::make_shared<Paging>(std::nullopt))
    , options(std::move(options))
{
}

PostListLoader::~PostListLoader() = default;

bool PostListLoader::isLoading() const
{
    return newest.isUnderWay();
}

bool PostListLoader::canLoadMore() const
{
    return !isLoading() && paging && paging->last() && paging->willLoadMore();
}

void PostListLoader::showCached()
{
    posts = Store::Post::recentPosts();
    // An empty cache has no last post to take a date from, so paging then starts without a cursor.
    paging = std::make_shared<Paging>(posts.isEmpty() ? std::nullopt : std::optional(posts.last().posted));
}

void PostListLoader::reset()
{
    // Dropped first, so that no late reply refills the list emptied below. The notes go too, as no
    // reply will use them up.
    newest.drop();
    removedDuringLoad.clear();
    updatedDuringLoad.clear();
    posts.clear();
    paging = std::make_shared<Paging>(std::nullopt);
}

void PostListLoader::remove(qint64 id)
{
    posts = Post::removeFromList(posts, id);
    if (isLoading())
        removedDuringLoad.insert(id);
}

void PostListLoader::update(const Post &post)
{
    for (Post &listed : posts)
        if (listed.id == post.id)
            listed = post;
    if (isLoading())
        updatedDuringLoad.insert(post.id, post);
}

bool PostListLoader::reload(const std::optional<QDateTime> &before,
                            const std::shared_ptr<FeedRecentErrorDelegate> &errorDelegate, Completion completion)
{
    const bool firstPage = !before;
    if (!firstPage && isLoading())
        return false;
    // This request goes out after those changes: its reply already holds them.
    removedDuringLoad.clear();
    updatedDuringLoad.clear();
    Account::requests().request<FeedRecentResponse>(
        newest, feedApiProvider(), FeedAPI::recent(before, options.authorID), errorDelegate,
        Platform::guarded(lifetime, [this, firstPage, weakDelegate = std::weak_ptr(errorDelegate),
                                     completion = std::move(completion)](
                                        Platform::Result<FeedRecentResponse, Platform::RequestError> result) {
            // Moved into locals and emptied at once, for a failed reply as well, so the notes of
            // this load do not carry over into the next.
            const QSet<qint64> removed = std::exchange(removedDuringLoad, {});
            const QHash<qint64, Post> updated = std::exchange(updatedDuringLoad, {});
            // The list's observers hear first: whoever asked may end the list when told.
            const auto finish = [this, &completion](bool succeeded) {
                emit loaded(succeeded);
                if (completion)
                    completion(succeeded);
            };
            if (!result) {
                if (const auto code = ResponseExt::errorCode(result.error()))
                    FeedRecentError(*code).handle(weakDelegate.lock().get());
                finish(false);
                return;
            }
            FeedRecentResponse response = std::move(result).value();
            // One author's list shows only that author's posts, whatever else the page holds.
            if (options.authorID)
                response.posts.removeIf([&](const Post &post) { return post.authorID != *options.authorID; });
            response.posts.removeIf([&](const Post &post) { return removed.contains(post.id); });
            // Only posts left after the removals are replaced, so one that was both changed and
            // removed meanwhile stays out.
            for (Post &post : response.posts)
                if (const auto found = updated.constFind(post.id); found != updated.constEnd())
                    post = *found;
            // Taken from the reply rather than from the last listed post, so a page that the
            // filters above emptied still moves paging on.
            const std::optional<QDateTime> cursor = response.paging.next.before;
            // A post the list shows already, or one the page repeats, is listed once, where it came first.
            if (firstPage)
                posts.clear();
            // With 9, 8, 7 listed, a page of 7, 6 gives 9, 8, 7, 6, and the 7 kept is the listed
            // one.
            posts =
                ListExt::firstOfEachKey(posts + std::move(response.posts), [](const Post &post) { return post.id; });
            if (firstPage) {
                paging = std::make_shared<Paging>(cursor);
                // Stored after filtering and merging, so the cache holds the same posts as the
                // list.
                if (options.cachesFirstPage)
                    Store::Post::setRecentPosts(posts);
            } else {
                paging->append(cursor);
            }
            // A reply without a next cursor is the end of the list: repeating the cursor ends paging.
            if (!cursor)
                paging->append(paging->last());
            finish(true);
        }));
    return true;
}
