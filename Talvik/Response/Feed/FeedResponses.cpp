/*
 * Turns feed replies into posts and comments joined with their people. Users come as a list of
 * their own, so the feed, single post and comments replies decode that list and then match it to
 * the items. The reply to a submitted comment has no such step.
 */
#include "Talvik/Response/Feed/FeedResponses.h"

#include <algorithm>

FeedRecentResponse FeedRecentResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    FeedRecentResponse response;
    response.paging = c.decode<PagingItem>(QStringLiteral("paging"));
    const auto users = c.decode<QList<UserPtr>>(QStringLiteral("users"));
    response.posts = c.decode<QList<Post>>(QStringLiteral("posts"));
    // By reference, so the posts in the response itself are changed.
    for (Post &post : response.posts)
        post.resolve(users);
    return response;
}

FeedItemResponse FeedItemResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    FeedItemResponse response;
    // Kept in the response, not just used for the join.
    response.users = c.decode<QList<UserPtr>>(QStringLiteral("users"));
    response.post = c.decode<Post>(QStringLiteral("post"));
    response.post.resolve(response.users);
    return response;
}

FeedCommentsResponse FeedCommentsResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    FeedCommentsResponse response;
    response.paging = c.decode<PagingItem>(QStringLiteral("paging"));
    response.commentsTotal = c.decode<qint64>(QStringLiteral("commentsTotal"));
    response.comments = c.decode<QList<Comment>>(QStringLiteral("comments"));
    const auto users = c.decode<QList<UserPtr>>(QStringLiteral("users"));
    // The server sends a page newest first.
    std::reverse(response.comments.begin(), response.comments.end());
    // The list now runs oldest first: 9, 8, 7 has become 7, 8, 9.
    for (Comment &comment : response.comments)
        comment.author = User::findAuthor(users, comment.authorID);
    return response;
}

FeedSubmitCommentResponse FeedSubmitCommentResponse::decode(const Decoder &decoder)
{
    // No author is looked up here.
    return {decoder.container().decode<Comment>(QStringLiteral("comment"))};
}
