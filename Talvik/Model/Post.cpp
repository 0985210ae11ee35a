/*
 * Reads and writes a feed post and prepares it for display. decode takes the comments in the order
 * sent and the author only if the post carries one; resolve then fills in authors from a separate
 * user list and turns the comments round.
 */
#include "Talvik/Model/Post.h"

#include "Core/Extension/ListExt.h"

#include <algorithm>

Post Post::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Post post;
    post.id = c.decode<qint64>(QStringLiteral("id"));
    // The summary travels under the key "text", here and in encode.
    post.summary = c.decode<QString>(QStringLiteral("text"));
    post.media = c.decode<Media>(QStringLiteral("media"));
    post.authorID = c.decode<qint64>(QStringLiteral("authorId"));
    post.posted = c.decode<QDateTime>(QStringLiteral("posted"));
    post.commentsAllowed = c.decode<bool>(QStringLiteral("commentsAllowed"));
    post.totalComments = c.decode<qint64>(QStringLiteral("commentsTotal"));
    post.comments = c.decode<QList<Comment>>(QStringLiteral("comments"));
    if (auto author = c.decodeIfPresent<std::shared_ptr<User>>(QStringLiteral("author")))
        post.author = std::move(*author);
    return post;
}

void Post::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("id"), id);
    c.encode(QStringLiteral("text"), summary);
    c.encode(QStringLiteral("media"), media);
    c.encode(QStringLiteral("authorId"), authorID);
    c.encode(QStringLiteral("posted"), posted);
    c.encode(QStringLiteral("commentsAllowed"), commentsAllowed);
    c.encode(QStringLiteral("commentsTotal"), totalComments);
    c.encode(QStringLiteral("comments"), comments);
    if (author)
        c.encode(QStringLiteral("author"), author);
}

QList<Post> Post::removeFromList(QList<Post> posts, qint64 id)
{
    // Works on its own copy of the list, so the caller's stays as it was; an unknown id returns
    // the list unchanged.
    const auto found = std::find_if(posts.begin(), posts.end(), [&](const Post &post) { return post.id == id; });
    if (found != posts.end())
        posts.erase(found);
    return posts;
}

void Post::resolve(const QList<std::shared_ptr<User>> &users)
{
    // Replaces an author decoded with the post, even by none when the list lacks the id.
    author = User::findAuthor(users, authorID);
    // A comment the reply repeats is kept once, where it first came.
    comments = ListExt::firstOfEachKey(std::move(comments), [](const Comment &comment) { return comment.id; });
    for (Comment &comment : comments)
        comment.author = User::findAuthor(users, comment.authorID);
    // Comments sent as 9, 7, 9, 5 are first cut to 9, 7, 5 and end as 5, 7, 9. A second resolve
    // would turn them back, so it is to be called once per decoded post.
    std::reverse(comments.begin(), comments.end());
}
