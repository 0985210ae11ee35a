#include "Talvik/Response/Feed/FeedResponses.h"

FeedRecentResponse FeedRecentResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    FeedRecentResponse response;
    response.paging = c.decode<PagingItem>(QStringLiteral("paging"));
    const auto users = c.decode<QList<UserPtr>>(QStringLiteral("users"));
    response.posts = c.decode<QList<Post>>(QStringLiteral("posts"));
    for (Post &post : response.posts)
        post.resolve(users);
    return response;
}

FeedItemResponse FeedItemResponse::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    FeedItemResponse response;
    response.users = c.decode<QList<UserPtr>>(QStringLiteral("users"));
    response.post = c.decode<Post>(QStringLiteral("post"));
    response.post.resolve(response.users);
    return response;
}
