#pragma once

#include "Talvik/Feed/Paging.h"
#include "Talvik/Model/Post.h"

// A page of recent posts with each post's and comment's author resolved from the reply's users (comments oldest
// first); the users themselves are not kept. "paging", "users" and "posts" are all required.
struct FeedRecentResponse {
    PagingItem paging;
    QList<Post> posts;
    static FeedRecentResponse decode(const Decoder &decoder);
};

// One post with its comments, resolved the same way.
struct FeedItemResponse {
    Post post;
    QList<UserPtr> users;
    static FeedItemResponse decode(const Decoder &decoder);
};

// Replies that carry nothing beyond their result code; each endpoint has its own type.
struct FeedViewedResponse {
    static FeedViewedResponse decode(const Decoder &) { return {}; }
};
struct FeedHideResponse {
    static FeedHideResponse decode(const Decoder &) { return {}; }
};
struct FeedDeleteResponse {
    static FeedDeleteResponse decode(const Decoder &) { return {}; }
};

// A page of older comments, oldest first, each comment's author taken from the reply's users (the lookup replaces
// whatever the comment object carried). "paging", "comments_total", "comments" and "users" are all required.
struct FeedCommentsResponse {
    PagingItem paging;
    qint64 commentsTotal = 0;
    QList<Comment> comments;
    static FeedCommentsResponse decode(const Decoder &decoder);
};

// The comment just written; the reply has no users, so its author is only what the object carries.
struct FeedSubmitCommentResponse {
    Comment comment;
    static FeedSubmitCommentResponse decode(const Decoder &decoder);
};
