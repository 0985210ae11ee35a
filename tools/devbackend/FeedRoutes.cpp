// The feed: pages of posts, one post, comments, and what a relative does to posts.
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Wire.h"

#include <QJsonDocument>

namespace DevBackend {

namespace {

// The page size, or none when the field is there but no whole number.
std::optional<int> pageLimit(const Call &c, int fallback)
{
    // The fallback applies only when the field is absent. A value that is there but unreadable is
    // passed back as none, so that the routes can refuse it instead of quietly using their
    // default.
    if (!c.has(QStringLiteral("limit")))
        return fallback;
    const std::optional<qint64> limit = c.integer(QStringLiteral("limit"));
    if (!limit)
        return std::nullopt;
    // Out-of-range sizes are clamped, not refused: 0 or -5 becomes 1 and 500 becomes 100. The
    // lower bound matters because SQLite reads a negative LIMIT as no limit, and clamping before
    // the cast keeps a huge number from being cut down to some arbitrary int.
    return static_cast<int>(qBound(qint64(1), *limit, qint64(100)));
}

// The paging block; at the end of a list `next.before` repeats the request's cursor, which is how the client
// knows it has everything.
QJsonObject paging(std::optional<qint64> next, int limit)
{
    return QJsonObject{{"next", QJsonObject{{"before", next ? QJsonValue(Wire::apiDate(*next)) : QJsonValue()}}},
                       {"limit", limit},
                       {"order", "desc"}};
}

} // namespace

// Registers the feed handlers. They run after this function has returned, so they capture the
// shared helpers visiblePost and submit by value; a reference to these locals would dangle.
void Server::Impl::addFeedRoutes()
{
    // A post the user may see: in the author's family (or the user's own), not deleted, not hidden by the user.
    auto visiblePost = [this](qint64 userId, std::optional<qint64> postId) -> std::optional<QVariantMap> {
        // Taking an optional lets handlers pass c.integer() straight in: a missing or malformed id
        // then ends in the same refusal as an unknown post.
        if (!postId)
            return std::nullopt;
        const std::optional<QVariantMap> post =
            db.row(QStringLiteral("SELECT * FROM posts WHERE id = ? AND deleted = 0 AND id NOT IN (SELECT post_id "
                                  "FROM hidden_posts WHERE user_id = ?)"),
                   {*postId, userId});
        if (!post)
            return std::nullopt;
        const qint64 author = post->value("author_id").toLongLong();
        // The user's own id is tested apart from the family, so own posts pass whatever familyOf
        // returns.
        if (author != userId && !familyOf(userId).contains(author))
            return std::nullopt;
        return post;
    };

    route(QStringLiteral("/feed/recent"), Auth::user, [this](Call &c) {
        const std::optional<int> pageSize = pageLimit(c, 20);
        if (!pageSize)
            return Reply::code(Result::requiredParameter);
        const int limit = *pageSize;
        std::optional<qint64> before;
        // An empty cursor counts as none and gives the newest page. A cursor that doesn't parse is
        // refused, since falling back to the newest page would hand the client posts it already
        // has.
        if (!c.text(QStringLiteral("before")).isEmpty()) {
            before = Wire::parseDate(c.text(QStringLiteral("before")));
            if (!before)
                return Reply::code(Result::requiredParameter);
        }
        QList<qint64> authors = familyOf(c.userId);
        authors.append(c.userId);
        if (c.has(QStringLiteral("author_id"))) {
            const std::optional<qint64> only = c.integer(QStringLiteral("author_id"));
            if (!only)
                return Reply::code(Result::requiredParameter);
            // An author outside the circle empties the list instead of causing an error. With
            // authors {1, 3, 2}, author_id=3 leaves {3}, while author_id=5 leaves {} and the reply
            // is a page without posts.
            authors = authors.contains(*only) ? QList<qint64>{*only} : QList<qint64>{};
        }
        QStringList marks;
        // The binds must keep the order of the placeholders in the statement: user, cursor,
        // authors, limit. Without a cursor the largest qint64 stands in, so one statement serves
        // both the first page and later ones.
        QVariantList binds{c.userId, before.value_or(std::numeric_limits<qint64>::max())};
        for (qint64 a : authors) {
            marks << QStringLiteral("?");
            binds << a;
        }
        binds << limit;
        // Only question marks are put into the text; the ids themselves are bound. With no authors
        // the clause becomes IN (NULL), which matches no row. The strict comparison leaves out the
        // post the cursor was taken from, so it isn't sent twice.
        const QList<QVariantMap> rows =
            db.rows(QStringLiteral(
                        "SELECT * FROM posts WHERE deleted = 0 AND id NOT IN (SELECT post_id FROM hidden_posts WHERE "
                        "user_id = ?) AND posted < ? AND author_id IN (%1) ORDER BY posted DESC, id DESC LIMIT ?")
                        .arg(marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QLatin1Char(','))),
                    binds);
        QJsonArray posts;
        QList<qint64> userIds;
        for (const QVariantMap &post : rows)
            posts.append(postJson(post, 3, &userIds));
        // The next cursor is the time of the oldest row sent. If rows at 900 and 800 go out, next
        // is 800; asking before 800 with nothing older finds no rows and returns 800 again. An
        // empty first page has no cursor to repeat, so it gets the present time.
        std::optional<qint64> next = before;
        if (!rows.isEmpty())
            next = rows.last().value("posted").toLongLong();
        else if (!next)
            next = now();
        return Reply::ok({{"paging", paging(next, limit)}, {"users", usersJson(userIds)}, {"posts", posts}});
    });

    route(QStringLiteral("/feed/item"), Auth::user, [this, visiblePost](Call &c) {
        const auto post = visiblePost(c.userId, c.integer(QStringLiteral("post_id")));
        if (!post)
            return Reply::code(7301);
        // Here the limit counts the comments sent along with the post, not posts; /feed/recent
        // uses a fixed 3 for each post instead.
        const std::optional<int> commentLimit = pageLimit(c, 10);
        if (!commentLimit)
            return Reply::code(Result::requiredParameter);
        QList<qint64> userIds;
        // This needs its own statement ahead of the reply: postJson fills userIds, and "users"
        // comes first in the braces, so building both there would read the list while still empty.
        const QJsonObject json = postJson(*post, *commentLimit, &userIds);
        return Reply::ok({{"users", usersJson(userIds)}, {"post", json}});
    });

    route(QStringLiteral("/feed/comments"), Auth::user, [this, visiblePost](Call &c) {
        const auto post = visiblePost(c.userId, c.integer(QStringLiteral("post_id")));
        if (!post)
            return Reply::code(7801);
        const std::optional<int> pageSize = pageLimit(c, 20);
        if (!pageSize)
            return Reply::code(Result::requiredParameter);
        const int limit = *pageSize;
        std::optional<qint64> before;
        if (!c.text(QStringLiteral("before")).isEmpty()) {
            before = Wire::parseDate(c.text(QStringLiteral("before")));
            if (!before)
                return Reply::code(Result::requiredParameter);
        }
        const qint64 postId = post->value("id").toLongLong();
        const QList<QVariantMap> rows =
            db.rows(QStringLiteral("SELECT * FROM comments WHERE post_id = ? AND posted < ? ORDER BY posted DESC, id "
                                   "DESC LIMIT ?"),
                    {postId, before.value_or(std::numeric_limits<qint64>::max()), limit});
        QJsonArray comments;
        QList<qint64> userIds;
        for (const QVariantMap &comment : rows) {
            comments.append(commentJson(comment));
            // commentJson takes no id list, unlike postJson, so the authors are gathered here for
            // the users block.
            userIds.append(comment.value("author_id").toLongLong());
        }
        std::optional<qint64> next = before;
        if (!rows.isEmpty())
            next = rows.last().value("posted").toLongLong();
        else if (!next)
            next = now();
        // The total ignores cursor and limit: for a post with 45 comments it is 45 on each page of
        // 20.
        return Reply::ok(
            {{"paging", paging(next, limit)},
             {"comments_total",
              db.value(QStringLiteral("SELECT COUNT(*) FROM comments WHERE post_id = ?"), {postId}).toLongLong()},
             {"comments", comments},
             {"users", usersJson(userIds)}});
    });

    route(QStringLiteral("/feed/submit_comment"), Auth::user, [this, visiblePost](Call &c) {
        const std::optional<qint64> postId = c.integer(QStringLiteral("post_id"));
        // Existence is checked before visibility to keep two refusals apart: 7801 for an unknown
        // or deleted post, 7802 for one that exists but is hidden, outside the family or closed to
        // comments.
        if (!postId
            || !db.value(QStringLiteral("SELECT 1 FROM posts WHERE id = ? AND deleted = 0"), {*postId}).isValid())
            return Reply::code(7801);
        const auto post = visiblePost(c.userId, postId);
        if (!post || post->value("comments_allowed").toInt() == 0)
            return Reply::code(7802);
        // Only the presence of the field is tested, so an empty text is accepted.
        if (!c.has(QStringLiteral("text")))
            return Reply::code(Result::requiredParameter);
        QVariant mediaId;
        if (c.has(QStringLiteral("media_id"))) {
            const std::optional<qint64> id = c.integer(QStringLiteral("media_id"));
            // A malformed media id ends up as no row, and so gets the same 7804 as an unknown one.
            const std::optional<QVariantMap> media =
                id ? db.row(QStringLiteral("SELECT * FROM media WHERE id = ?"), {*id}) : std::nullopt;
            if (!media)
                return Reply::code(7804);
            if (media->value("owner_id").toLongLong() != c.userId)
                return Reply::code(7805);
            mediaId = *id;
        }
        const qint64 id = db.insert(
            QStringLiteral("INSERT INTO comments (post_id, author_id, text, media_id, posted) VALUES (?, ?, ?, ?, ?)"),
            {*postId, c.userId, c.text(QStringLiteral("text")), mediaId, now()});
        announceComment(id);
        // The stored row is read back so that the reply is built by commentJson from the same
        // columns as in /feed/comments.
        const auto comment = db.row(QStringLiteral("SELECT * FROM comments WHERE id = ?"), {id});
        return Reply::ok({{"comment", commentJson(*comment)}});
    });

    route(QStringLiteral("/feed/hide"), Auth::user, [this, visiblePost](Call &c) {
        const auto post = visiblePost(c.userId, c.integer(QStringLiteral("post_id")));
        if (!post)
            return Reply::code(7403);
        // This hides the post for this user alone. Hiding it again normally ends at 7403, because
        // visiblePost no longer finds it.
        db.exec(QStringLiteral("INSERT OR IGNORE INTO hidden_posts (user_id, post_id) VALUES (?, ?)"),
                {c.userId, post->value("id")});
        return Reply::ok();
    });

    route(QStringLiteral("/feed/delete"), Auth::user, [this, visiblePost](Call &c) {
        const std::optional<qint64> postId = c.integer(QStringLiteral("post_id"));
        const std::optional<QVariantMap> any =
            postId ? db.row(QStringLiteral("SELECT * FROM posts WHERE id = ? AND deleted = 0"), {*postId})
                   : std::nullopt;
        if (!any)
            return Reply::code(7433);
        // Ownership is tested before visibility, so another's post gives 7435 even when the user
        // has hidden it. What is left for 7437 is the user's own post that they have hidden.
        if (any->value("author_id").toLongLong() != c.userId)
            return Reply::code(7435);
        if (!visiblePost(c.userId, postId))
            return Reply::code(7437);
        // The row stays and is only marked; the feed queries filter on the mark, and a second
        // delete gets 7433.
        db.exec(QStringLiteral("UPDATE posts SET deleted = 1 WHERE id = ?"), {*postId});
        return Reply::ok();
    });

    route(QStringLiteral("/feed/viewed"), Auth::user, [this, visiblePost](Call &c) {
        const std::optional<qint64> postId = c.integer(QStringLiteral("post_id"));
        if (!postId
            || !db.value(QStringLiteral("SELECT 1 FROM posts WHERE id = ? AND deleted = 0"), {*postId}).isValid())
            return Reply::code(7503);
        if (!visiblePost(c.userId, postId))
            return Reply::code(7505);
        // The client's timestamp is stored as sent, without parsing, next to the backend's own
        // time of receipt.
        db.exec(QStringLiteral("INSERT INTO viewed_posts (user_id, post_id, timestamp, received) VALUES (?, ?, ?, ?)"),
                {c.userId, *postId, c.text(QStringLiteral("timestamp")), now()});
        return Reply::ok();
    });

    // Submits are read by a client that looks only at the HTTP status and whether the body is JSON, so every
    // refusal also carries a non-2xx status.
    auto submit = [this](qint64 userId, const QList<std::pair<qint64, QString>> &items) -> Reply {
        // All items are checked before the first insert, so a list whose third item belongs to
        // someone else is refused with 403 and creates no posts.
        for (const auto &[mediaId, text] : items) {
            const std::optional<QVariantMap> media =
                db.row(QStringLiteral("SELECT * FROM media WHERE id = ?"), {mediaId});
            if (!media)
                return Reply::code(7701, 400);
            if (media->value("owner_id").toLongLong() != userId)
                return Reply::code(7704, 403);
        }
        QList<qint64> created;
        for (const auto &[mediaId, text] : items) {
            // Each post asks for its own time. The feed cursor compares times strictly, so if two
            // posts shared one across a page edge, the second would be skipped.
            created.append(
                db.insert(QStringLiteral("INSERT INTO posts (author_id, text, media_id, posted) VALUES (?, ?, ?, ?)"),
                          {userId, text, mediaId, nextPostTime()}));
        }
        // Announcing waits until the whole batch is stored.
        for (qint64 id : created)
            announcePost(id);
        return Reply::ok();
    };
    route(QStringLiteral("/feed/submit_posts"), Auth::user, [submit](Call &c) {
        static const QStringList modes = {QStringLiteral("parent"), QStringLiteral("self"), QStringLiteral("contacts"),
                                          QStringLiteral("targets")};
        if (!modes.contains(c.text(QStringLiteral("visibility"))))
            return Reply::code(7703, 400);
        const QJsonDocument list = QJsonDocument::fromJson(c.text(QStringLiteral("posts")).toUtf8());
        // Text that doesn't parse yields a document that is no array, so broken JSON, other JSON
        // and an empty list share this refusal.
        if (!list.isArray() || list.array().isEmpty())
            return Reply::code(Result::requiredParameter, 400);
        QList<std::pair<qint64, QString>> items;
        for (const QJsonValue &entry : list.array()) {
            const QJsonValue id = entry.toObject().value(QStringLiteral("media_id"));
            // An entry that is no object, lacks the id or gives it as a string such as "12" stops
            // here, and the whole list is refused.
            if (!id.isDouble())
                return Reply::code(7701, 400);
            items.append({id.toInteger(), entry.toObject().value(QStringLiteral("text")).toString()});
        }
        return submit(c.userId, items);
    });
    route(QStringLiteral("/feed/submit_post"), Auth::user, [submit](Call &c) {
        const std::optional<qint64> mediaId = c.integer(QStringLiteral("media_id"));
        if (!mediaId)
            return Reply::code(7701, 400);
        // A single post goes through as a list of one, so both routes share the same checks and
        // codes.
        return submit(c.userId, {{*mediaId, c.text(QStringLiteral("text"))}});
    });
}

} // namespace DevBackend
