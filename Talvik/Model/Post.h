#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Identifiable.h"
#include "Core/Model/Media.h"
#include "Core/Model/User.h"
#include "Talvik/Model/Comment.h"

#include <QDateTime>
#include <QList>

// One post of the tablet user's feed as the app holds it. Readers of the feed replies resolve authors and put the
// comments oldest first (`resolve`); the model itself only decodes.
struct Post : Identifiable<Post> {
    static constexpr const char *typeName = "Post";

    qint64 id = 0;
    QString summary;
    Media media;
    qint64 authorID = 0;
    QDateTime posted;
    bool commentsAllowed = false;
    qint64 totalComments = 0;
    QList<Comment> comments;
    std::shared_ptr<User> author;

    static Post decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;

    // The list without the first post that has the id.
    static QList<Post> removeFromList(QList<Post> posts, qint64 id);

    // What a feed reply does with each of its posts: the post's and each comment's author from the reply's users
    // (the first with the id, none when missing), and the comments, sent newest first, reversed.
    void resolve(const QList<std::shared_ptr<User>> &users);
};
