/*
 * Holds one comment of a post and converts it from and to the API's keyed form. Post decodes its
 * comments through it and may later replace the author with one looked up by authorID.
 */
#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Identifiable.h"
#include "Core/Model/Media.h"
#include "Core/Model/User.h"

#include <QDateTime>

// One comment on a post: a text, or a voice comment carrying its recording.
struct Comment : Identifiable<Comment> {
    static constexpr const char *typeName = "Comment";

    qint64 id = 0;
    QString text;
    // Unset for a plain text comment, in which case encode leaves the key out.
    std::optional<Media> media;
    qint64 authorID = 0;
    QDateTime posted;
    // What the comment object itself carries; the replies with a users list fill it.
    std::shared_ptr<User> author;

    // Just media and author may be absent; the other keys are read as required ones.
    static Comment decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        Comment comment;
        comment.id = c.decode<qint64>(QStringLiteral("id"));
        comment.text = c.decode<QString>(QStringLiteral("text"));
        comment.media = c.decodeIfPresent<Media>(QStringLiteral("media"));
        comment.authorID = c.decode<qint64>(QStringLiteral("authorId"));
        comment.posted = c.decode<QDateTime>(QStringLiteral("posted"));
        // An absent author leaves the pointer null, so readers have to check it; authorID is there
        // either way.
        if (auto author = c.decodeIfPresent<std::shared_ptr<User>>(QStringLiteral("author")))
            comment.author = std::move(*author);
        return comment;
    }

    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encode(QStringLiteral("id"), id);
        c.encode(QStringLiteral("text"), text);
        c.encodeIfPresent(QStringLiteral("media"), media);
        c.encode(QStringLiteral("authorId"), authorID);
        c.encode(QStringLiteral("posted"), posted);
        // Writes no key for a null author, which decode reads back as absent.
        if (author)
            c.encode(QStringLiteral("author"), author);
    }
};
