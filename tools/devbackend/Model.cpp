/*
 * Turns database rows into JSON, creates sessions, login tokens and media files, and tells users
 * about posts, comments and new relatives. The announce methods take the id of a stored row, build
 * one text and data object from it and pass both to notify for each recipient. notify stores a
 * notification row and hands the payload to pushToUser, which queues it in the push hub for the
 * user's devices. User objects inside pushes go through plainUserJson for camelCase keys; the
 * other builders keep snake_case.
 */
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Wire.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSaveFile>

namespace DevBackend {

namespace {

// Joins the parts of a snake_case key: "media_key" splits into "media" and "key" and gives
// "mediaKey". A key with fewer than two parts comes back unchanged, so "role" and "_id" keep their
// form.
QString camel(const QString &key)
{
    const QStringList words = key.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return key;
    QString out = words.first();
    for (qsizetype i = 1; i < words.size(); ++i)
        out += words[i].left(1).toUpper() + words[i].mid(1);
    return out;
}

// Rebuilds objects and arrays recursively, renaming keys at every depth and leaving strings,
// numbers and other plain values as they are.
QJsonValue camelKeys(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(camel(it.key()), camelKeys(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(camelKeys(v));
        return out;
    }
    return value;
}

} // namespace

// The id comes from the argument, since the seeded JSON carries none. Text that does not parse
// gives an object with nothing but the id.
QJsonObject Server::Impl::userJson(qint64 id)
{
    const QVariant text = db.value(QStringLiteral("SELECT json FROM users WHERE id = ?"), {id});
    QJsonObject user = QJsonDocument::fromJson(text.toByteArray()).object();
    user.insert(QStringLiteral("id"), id);
    return user;
}

QJsonObject Server::Impl::plainUserJson(qint64 id)
{
    return camelKeys(userJson(id)).toObject();
}

// Keeps the first occurrence of each id and its position: 3, 1, 3 gives the users 3 and 1.
QJsonArray Server::Impl::usersJson(const QList<qint64> &ids)
{
    QJsonArray out;
    QList<qint64> seen;
    for (qint64 id : ids) {
        if (seen.contains(id))
            continue;
        seen.append(id);
        out.append(userJson(id));
    }
    return out;
}

std::optional<QJsonObject> Server::Impl::mediaJson(qint64 mediaId)
{
    const std::optional<QVariantMap> media = db.row(QStringLiteral("SELECT * FROM media WHERE id = ?"), {mediaId});
    if (!media)
        return std::nullopt;
    QJsonObject out{{"id", mediaId},
                    {"media_key", media->value("media_key").toString()},
                    {"type", media->value("type").toString()}};
    if (!media->value("duration").isNull())
        out.insert(QStringLiteral("duration"), media->value("duration").toDouble());
    return out;
}

QJsonObject Server::Impl::commentJson(const QVariantMap &comment)
{
    QJsonObject out{{"id", comment.value("id").toLongLong()},
                    {"text", comment.value("text").toString()},
                    {"author_id", comment.value("author_id").toLongLong()},
                    {"posted", Wire::apiDate(comment.value("posted").toLongLong())}};
    // A null media_id would read as 0, so it is tested before the lookup; a comment whose media
    // row is gone is sent without the key.
    if (!comment.value("media_id").isNull()) {
        if (const auto media = mediaJson(comment.value("media_id").toLongLong()))
            out.insert(QStringLiteral("media"), *media);
    }
    return out;
}

// Gives the newest commentLimit comments, the higher id first among equal times, while
// comments_total counts all of them, so a client can tell that more exist. When userIds is given,
// the authors of the post and of the listed comments are appended, repeats included; usersJson
// drops those. Missing media becomes an empty object here, not an absent key.
QJsonObject Server::Impl::postJson(const QVariantMap &post, int commentLimit, QList<qint64> *userIds)
{
    const qint64 postId = post.value("id").toLongLong();
    const qint64 authorId = post.value("author_id").toLongLong();
    if (userIds)
        userIds->append(authorId);
    QJsonArray comments;
    for (const QVariantMap &comment :
         db.rows(QStringLiteral("SELECT * FROM comments WHERE post_id = ? ORDER BY posted DESC, id DESC LIMIT ?"),
                 {postId, commentLimit})) {
        comments.append(commentJson(comment));
        if (userIds)
            userIds->append(comment.value("author_id").toLongLong());
    }
    return QJsonObject{
        {"id", postId},
        {"text", post.value("text").toString()},
        {"media", mediaJson(post.value("media_id").toLongLong()).value_or(QJsonObject())},
        {"author_id", authorId},
        {"posted", Wire::apiDate(post.value("posted").toLongLong())},
        {"comments_allowed", post.value("comments_allowed").toInt() != 0},
        {"comments_total",
         db.value(QStringLiteral("SELECT COUNT(*) FROM comments WHERE post_id = ?"), {postId}).toLongLong()},
        {"comments", comments},
    };
}

QString Server::Impl::newSession(qint64 userId, const QString &client)
{
    const QString token = QStringLiteral("s1_") + Wire::randomToken(40);
    db.exec(QStringLiteral("INSERT INTO sessions (token, user_id, client, created) VALUES (?, ?, ?, ?)"),
            {token, userId, client, now()});
    return token;
}

QString Server::Impl::newLoginToken(qint64 userId)
{
    const QString token = Wire::randomToken(32);
    db.exec(QStringLiteral("INSERT INTO login_tokens (token, user_id, created) VALUES (?, ?, ?)"),
            {token, userId, now()});
    return token;
}

QList<qint64> Server::Impl::familyOf(qint64 userId)
{
    QList<qint64> out;
    for (const QVariantMap &row :
         db.rows(QStringLiteral("SELECT contact_id FROM contacts WHERE user_id = ? ORDER BY contact_id"), {userId}))
        out.append(row.value("contact_id").toLongLong());
    return out;
}

qint64 Server::Impl::now() const
{
    return options.clock().toMSecsSinceEpoch();
}

// Keeps post times strictly rising even if the clock stands still or runs back: with the latest
// post at 5000 and the clock at 4990 the result is 5001. An empty table reads as 0 and leaves the
// clock's time. The post has to be stored before the next call, because the latest time comes from
// the table.
qint64 Server::Impl::nextPostTime()
{
    const qint64 latest = db.value(QStringLiteral("SELECT MAX(posted) FROM posts")).toLongLong();
    return qMax(now(), latest + 1);
}

// Returns the number of devices the payload was queued for, not the number that received it. Any
// channel but "voip" uses the push_apn column.
int Server::Impl::pushToUser(qint64 userId, const QString &channel, const QJsonObject &payload)
{
    const QString column =
        channel == QLatin1String("voip") ? QStringLiteral("push_apn_voip") : QStringLiteral("push_apn");
    // A device may get the push without its contents and ask /push/item for them by the tag. Call pushes carry a
    // participant's token, which is never stored; they always travel whole.
    const QJsonValue tag = payload.value(QStringLiteral("tag"));
    const QJsonValue data = payload.value(QStringLiteral("data"));
    // Stored before the deliver loop, so that a device that reacts at once finds the item.
    if (channel == QLatin1String("alert") && tag.isString() && data.isObject())
        db.exec(QStringLiteral("INSERT OR REPLACE INTO push_items (tag, user_id, data) VALUES (?, ?, ?)"),
                {tag.toString(), userId, QString::fromUtf8(Wire::json(data.toObject()))});
    int count = 0;
    // A column name cannot be a bound value, so it goes in through arg, which fills every %1;
    // devices without a token for this channel are passed over.
    for (const QVariantMap &device :
         db.rows(QStringLiteral("SELECT %1 AS token FROM devices WHERE user_id = ? AND %1 IS NOT NULL AND %1 != ''")
                     .arg(column),
                 {userId})) {
        push.deliver(device.value("token").toString(), channel, Wire::json(payload));
        ++count;
    }
    return count;
}

// The row is inserted first because its id travels in the payload as notify_id. Row and push share
// one tag, and pushToUser files the data under it too. An empty uri is stored as null and left out
// of the payload. The parameter data hides the member of that name, which is the data folder.
qint64 Server::Impl::notify(qint64 userId, const QString &subject, const QString &text, const QJsonObject &data,
                            const QString &uri)
{
    const QString tag = Wire::randomToken(20);
    const qint64 id = db.insert(
        QStringLiteral("INSERT INTO notifications (user_id, tag, subject, text, created, data, uri) VALUES (?, ?, ?, "
                       "?, ?, ?, ?)"),
        {userId, tag, subject, text, now(), QString::fromUtf8(Wire::json(data)), uri.isEmpty() ? QVariant() : uri});
    QJsonObject payload{{"subject", subject},
                        {"tag", tag},
                        {"notify_id", QString::number(id)},
                        {"text", text},
                        {"data", data},
                        {"aps", QJsonObject{{"alert", QJsonObject{{"body", text}}}, {"sound", "default"}}}};
    if (!uri.isEmpty())
        payload.insert(QStringLiteral("uri"), uri);
    pushToUser(userId, QStringLiteral("alert"), payload);
    return id;
}

namespace {

QString firstName(const QJsonObject &user)
{
    return user.value(QStringLiteral("firstname")).toString();
}

bool isTabletUser(const QJsonObject &user)
{
    return user.value(QStringLiteral("role")).toString() == QLatin1String("grandma");
}

} // namespace

// Does nothing for an unknown post. The recipients are the author's contacts; the author is left
// out as long as no contact row links a user to itself, which Seed::connect sees to.
void Server::Impl::announcePost(qint64 postId)
{
    const std::optional<QVariantMap> post = db.row(QStringLiteral("SELECT * FROM posts WHERE id = ?"), {postId});
    if (!post)
        return;
    const qint64 authorId = post->value("author_id").toLongLong();
    const QJsonObject author = userJson(authorId);
    const std::optional<QJsonObject> media = mediaJson(post->value("media_id").toLongLong());
    QJsonObject postData{{"id", postId}, {"author", plainUserJson(authorId)}};
    if (media)
        postData.insert(QStringLiteral("media"), QJsonObject{{"id", media->value("id")},
                                                             {"type", media->value("type")},
                                                             {"key", media->value("media_key")}});
    const QString subject = isTabletUser(author) ? QStringLiteral("notify__feed_post_bygrandma")
                                                 : QStringLiteral("notify__feed_post_added");
    const QString text = QStringLiteral("%1 shared a new post").arg(firstName(author));
    for (qint64 member : familyOf(authorId))
        notify(member, subject, text, {{"post", postData}, {"total_posts", 1}});
}

// The contact rows must exist before this call, or familyOf finds no one to tell. Every member
// gets two pushes with separate tags: one that leaves no notification row, then one through notify
// that does. The first holds invitee at the top of its data, the second wraps it in invite.
void Server::Impl::announceNewRelative(qint64 userId)
{
    const QString text = QStringLiteral("%1 joined the family").arg(firstName(userJson(userId)));
    const QJsonObject invite{{"invitee", plainUserJson(userId)}};
    for (qint64 member : familyOf(userId)) {
        pushToUser(member, QStringLiteral("alert"),
                   {{"subject", "invite_register_completed"},
                    {"tag", Wire::randomToken(20)},
                    {"text", text},
                    {"data", invite},
                    {"aps", QJsonObject{{"alert", QJsonObject{{"body", text}}}, {"sound", "default"}}}});
        notify(member, QStringLiteral("notify__contacts_new_invite"), text, {{"invite", invite}});
    }
}

// Sends a user at most one notification: the post's author first, unless they wrote the comment,
// then the other commenters once each. With a post by A, earlier comments by A, C and C and a new
// one by B, A gets the "mypost" subject and C the "sibling" one. A commenter with the tablet role
// turns both into "bygrandma".
void Server::Impl::announceComment(qint64 commentId)
{
    const std::optional<QVariantMap> comment =
        db.row(QStringLiteral("SELECT * FROM comments WHERE id = ?"), {commentId});
    if (!comment)
        return;
    const qint64 postId = comment->value("post_id").toLongLong();
    const std::optional<QVariantMap> post = db.row(QStringLiteral("SELECT * FROM posts WHERE id = ?"), {postId});
    if (!post)
        return;
    const qint64 commenterId = comment->value("author_id").toLongLong();
    const qint64 postAuthorId = post->value("author_id").toLongLong();
    const QJsonObject commenter = userJson(commenterId);
    QJsonObject postData{{"id", postId}, {"author", plainUserJson(postAuthorId)}};
    if (const auto media = mediaJson(post->value("media_id").toLongLong()))
        postData.insert(QStringLiteral("media"), QJsonObject{{"id", media->value("id")},
                                                             {"type", media->value("type")},
                                                             {"key", media->value("media_key")}});
    const QJsonObject data{{"post", postData},
                           {"comment", QJsonObject{{"id", commentId}, {"author", plainUserJson(commenterId)}}}};
    const QString text = QStringLiteral("%1 commented on a post").arg(firstName(commenter));
    if (postAuthorId != commenterId)
        notify(postAuthorId,
               isTabletUser(commenter) ? QStringLiteral("notify__feed_comment_bygrandma")
                                       : QStringLiteral("notify__feed_comment_mypost"),
               text, data);
    for (const QVariantMap &row :
         db.rows(QStringLiteral("SELECT DISTINCT author_id FROM comments WHERE post_id = ? AND author_id != ? AND "
                                "author_id != ?"),
                 {postId, commenterId, postAuthorId}))
        notify(row.value("author_id").toLongLong(),
               isTabletUser(commenter) ? QStringLiteral("notify__feed_comment_bygrandma")
                                       : QStringLiteral("notify__feed_comment_sibling"),
               text, data);
}

// The row comes first, as its id names the file: id 12 with image/png becomes "12.jpg", because
// any image type gets jpg and anything but image or video gets mp3. An id of 0 means the insert
// failed. If the file cannot be written, the row is deleted again.
std::optional<qint64> Server::Impl::storeMedia(qint64 ownerId, const QString &mime, const QByteArray &bytes,
                                               const QString &description)
{
    const QString extension = mime.startsWith(QLatin1String("image/"))   ? QStringLiteral("jpg")
                              : mime.startsWith(QLatin1String("video/")) ? QStringLiteral("mp4")
                                                                         : QStringLiteral("mp3");
    const qint64 id =
        db.insert(QStringLiteral("INSERT INTO media (media_key, type, owner_id, size, description, created) VALUES (?, "
                                 "?, ?, ?, ?, ?)"),
                  {QStringLiteral("mk") + Wire::randomToken(30), mime, ownerId, bytes.size(), description, now()});
    if (id == 0)
        return std::nullopt;
    // The backend names the file; a client's file name never becomes a path.
    const QString file = QStringLiteral("%1.%2").arg(id).arg(extension);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a short write leaves
    // no cut-off file under the final name. It makes no folders: media/ has to exist.
    QSaveFile out(data.filePath(QStringLiteral("media/") + file));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        db.exec(QStringLiteral("DELETE FROM media WHERE id = ?"), {id});
        return std::nullopt;
    }
    // Set last, so that the row names its file only once the file is complete.
    db.exec(QStringLiteral("UPDATE media SET file = ? WHERE id = ?"), {file, id});
    return id;
}

QString Server::Impl::mediaPath(const QVariantMap &media) const
{
    return data.filePath(QStringLiteral("media/") + media.value("file").toString());
}

} // namespace DevBackend
