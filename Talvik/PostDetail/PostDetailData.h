#pragma once

#include "Talvik/Model/Post.h"

#include <optional>

// What every opener hands the post detail screen.
struct PostDetailData {
    qint64 postID = 0;
    // Opens the composer at once, but only when the post is known when the screen loads.
    bool startsNewComment = false;
    // A comment to scroll to once the post has been fetched.
    std::optional<qint64> commentID;
    // The opener's copy, used when the store has none.
    std::optional<Post> post;

    // A post opened as it stands, by a tap on it in a list.
    static PostDetailData of(const Post &post) { return {post.id, false, std::nullopt, post}; }
};
