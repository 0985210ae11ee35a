/*
 * Keeps the feed's first page as a list that is read from the store on first use and then held per
 * account. Readers go through cached(); remove() and update() make a changed list and hand it to
 * setRecentPosts(), which writes the store and refreshes the copy.
 */
#include "Talvik/Feed/StorePost.h"

#include "Core/Store/AccountStorage.h"

#include <algorithm>

namespace {

// The account's copy of its first page; none until read.
struct RecentPostsMemory {
    std::optional<QList<Post>> posts;
};

std::optional<QList<Post>> &memory()
{
    return AccountStorage::current<RecentPostsMemory>().posts;
}

QList<Post> load()
{
    return Store::current().object<QList<Post>>(CachingKey::recentPosts(), QList<Post>());
}

const QList<Post> &cached()
{
    // An empty list still counts as loaded, so an account without stored posts does not go back to
    // the store on each call.
    if (!memory())
        memory() = load();
    return *memory();
}

} // namespace

QList<Post> Store::Post::recentPosts()
{
    return cached();
}

void Store::Post::setRecentPosts(const QList<::Post> &posts)
{
    cached();
    (void)Store::current().setObject(posts, CachingKey::recentPosts());
    // Read back instead of keeping the argument, so a write that failed leaves no posts in memory
    // that the store lacks.
    memory() = load();
}

std::optional<Post> Store::Post::from(std::optional<qint64> id)
{
    if (!id)
        return std::nullopt;
    const QList<::Post> &posts = cached();
    const auto found = std::find_if(posts.begin(), posts.end(), [&](const ::Post &post) { return post.id == *id; });
    if (found == posts.end())
        return std::nullopt;
    return *found;
}

void Store::Post::remove(std::optional<qint64> id)
{
    if (!id || !getPostIndex(*id))
        return;
    setRecentPosts(::Post::removeFromList(cached(), *id));
}

QList<Post> Store::Post::fromAuthorID(qint64 authorID)
{
    QList<::Post> out;
    for (const ::Post &post : cached())
        if (post.authorID == authorID)
            out.append(post);
    return out;
}

std::optional<qsizetype> Store::Post::getPostIndex(qint64 id)
{
    const QList<::Post> &posts = cached();
    for (qsizetype i = 0; i < posts.size(); ++i)
        if (posts.at(i).id == id)
            return i;
    return std::nullopt;
}

void Store::Post::update(const ::Post &post)
{
    const auto index = getPostIndex(post.id);
    if (!index)
        return;
    // Changed in a copy, as cached() gives a const reference to the shared list.
    QList<::Post> posts = cached();
    posts[*index] = post;
    setRecentPosts(posts);
}

void Store::Post::clearMemory()
{
    memory().reset();
}
