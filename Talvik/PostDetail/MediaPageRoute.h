#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Model/Post.h"

#include <QList>

#include <optional>

class MediaPageViewController;

// Where the media pager opens: at `post`, playing its video at once when `play`. With an author it pages through that
// person's posts, going on from those the opener shows already; without one, through the feed.
struct MediaPageInput {
    Post post;
    bool play = false;
    std::optional<qint64> authorID;
    QList<Post> shown;
    // The account the pager is opened for: a post's comments open for it.
    AccountRef account;
};

template <>
struct UIRoute<MediaPageViewController> {
    using Input = MediaPageInput;
};
