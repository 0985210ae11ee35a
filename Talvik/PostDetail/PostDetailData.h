#pragma once

#include "Talvik/App/Account/Account.h"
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
    // The account the post is opened for: a tap on a person in it opens their page for that account.
    AccountRef account = {};

    // A post opened as it stands, by a tap on it in a list.
    static PostDetailData of(const Post &post, const AccountRef &account)
    {
        return {post.id, false, std::nullopt, post, account};
    }
};
