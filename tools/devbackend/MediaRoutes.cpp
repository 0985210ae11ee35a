// Media and notifications: upload locations, the notification list and what the app reports about pushes.
// The upload body itself and the renditions are served in Backend.cpp, outside the form-call path.
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Wire.h"

#include <QJsonDocument>

#include <algorithm>

namespace DevBackend {

void Server::Impl::addMediaRoutes()
{
    route(QStringLiteral("/media/upload_initiate"), Auth::user, [this](Call &c) {
        // One location per upload: the client keys its background transfer by it.
        const QString token = Wire::randomToken(32);
        // The row is written before the location goes out, so an upload that starts at once
        // already finds its token and owner on record.
        db.exec(QStringLiteral("INSERT INTO uploads (token, user_id, created) VALUES (?, ?, ?)"),
                {token, c.userId, now()});
        // With a query as a storage service signs its locations: a credential the client must never write down.
        // Its value is the token backwards, so that tests can tell each location's query from the stored uploads.
        QString signature = token;
        std::reverse(signature.begin(), signature.end());
        // For a token abc the location ends in /media/upload/abc?signature=cba.
        return Reply::ok({{"location", origin() + QStringLiteral("/media/upload/") + token
                                           + QStringLiteral("?signature=") + signature}});
    });
}

namespace {

// These are the keys /notification/preferences reports and the only ones
// /notification/set_preference accepts. A key added here reads as on for users who have never set
// it.
const QStringList preferenceKeys = {
    QStringLiteral("push_rt__feed_comment_mypost"),    QStringLiteral("push_rt__feed_comment_sibling"),
    QStringLiteral("push_rt__feed_comment_bygrandma"), QStringLiteral("push_rt__feed_post_added"),
    QStringLiteral("push_rt__feed_post_bygrandma"),    QStringLiteral("push_ny__contacts_birthdays"),
    QStringLiteral("push_rt__contacts_new_invite"),    QStringLiteral("push_oc__announcements"),
    QStringLiteral("sms_rt__videochat_new"),           QStringLiteral("push_oc__game_notifications"),
};

} // namespace

void Server::Impl::addNotificationRoutes()
{
    route(QStringLiteral("/notification/list"), Auth::user, [this](Call &c) {
        // A missing limit means 100, and a given one is held between 1 and 200: 0 becomes 1 and
        // 500 becomes 200.
        const int limit =
            static_cast<int>(qBound(qint64(1), c.integer(QStringLiteral("limit")).value_or(100), qint64(200)));
        std::optional<qint64> before;
        if (!c.text(QStringLiteral("before")).isEmpty()) {
            // Without before, the largest possible time stands in for it and the list starts at
            // the newest entry. A date that cannot be parsed is refused rather than treated as
            // absent. The query compares strictly, so an entry created at exactly that time is
            // left out.
            before = Wire::parseDate(c.text(QStringLiteral("before")));
            if (!before)
                return Reply::code(Result::requiredParameter);
        }
        QJsonArray list;
        for (const QVariantMap &n : db.rows(
                 QStringLiteral("SELECT * FROM notifications WHERE user_id = ? AND dismissed = 0 AND created < ? ORDER "
                                "BY created DESC, id DESC LIMIT ?"),
                 {c.userId, before.value_or(std::numeric_limits<qint64>::max()), limit})) {
            // `data` travels as JSON text so that its keys arrive as written.
            QJsonObject entry{{"id", n.value("id").toLongLong()},
                              {"tag", n.value("tag").toString()},
                              {"is_opened", n.value("is_opened").toInt() != 0},
                              {"subject", n.value("subject").toString()},
                              {"text", n.value("text").toString()},
                              {"created", Wire::apiDate(n.value("created").toLongLong())},
                              {"data", n.value("data").toString()}};
            if (!n.value("uri").toString().isEmpty())
                entry.insert(QStringLiteral("uri"), n.value("uri").toString());
            list.append(entry);
        }
        // Counted apart from the list, over all of the user's undismissed notifications. Neither
        // limit nor before changes the number.
        const qint64 unread =
            db.value(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND dismissed = 0 AND "
                                    "is_opened = 0"),
                     {c.userId})
                .toLongLong();
        return Reply::ok({{"notifications", list}, {"count_unread", unread}});
    });
    route(QStringLiteral("/notification/opened"), Auth::user, [this](Call &c) {
        // The user_id condition keeps a caller from marking somebody else's notification. A
        // missing notify_id searches for id -1, and the answer is success whether or not a row
        // changed.
        db.exec(QStringLiteral("UPDATE notifications SET is_opened = 1 WHERE id = ? AND user_id = ?"),
                {c.integer(QStringLiteral("notify_id")).value_or(-1), c.userId});
        return Reply::ok();
    });
    route(QStringLiteral("/notification/dismissed"), Auth::user, [this](Call &c) {
        // The row is kept: dismissing only hides it from the list and the unread count, and
        // /push/item still finds it by its tag.
        db.exec(QStringLiteral("UPDATE notifications SET dismissed = 1 WHERE id = ? AND user_id = ?"),
                {c.integer(QStringLiteral("notify_id")).value_or(-1), c.userId});
        return Reply::ok();
    });
    route(QStringLiteral("/notification/dismiss_all"), Auth::user, [this](Call &c) {
        db.exec(QStringLiteral("UPDATE notifications SET dismissed = 1 WHERE user_id = ?"), {c.userId});
        return Reply::ok();
    });
    route(QStringLiteral("/notification/preferences"), Auth::user, [this](Call &c) {
        QJsonObject prefs;
        for (const QString &key : preferenceKeys) {
            const QVariant v = db.value(QStringLiteral("SELECT value FROM preferences WHERE user_id = ? AND key = ?"),
                                        {c.userId, key});
            // A preference with no stored row counts as on, so a new user needs no rows.
            prefs.insert(key, v.isValid() ? v.toInt() != 0 : true);
        }
        return Reply::ok({{"prefs", prefs}});
    });
    route(QStringLiteral("/notification/set_preference"), Auth::user, [this](Call &c) {
        const QString key = c.text(QStringLiteral("key"));
        // Unknown keys are refused before anything is written, so the table gets no setting that
        // /notification/preferences would not report.
        if (!preferenceKeys.contains(key))
            return Reply::code(8015);
        const std::optional<bool> value = c.flag(QStringLiteral("value"));
        if (!value)
            return Reply::code(Result::requiredParameter);
        // The old value is replaced only if the table has a unique constraint over user_id and
        // key. Without one, SQLite would add a second row instead.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO preferences (user_id, key, value) VALUES (?, ?, ?)"),
                {c.userId, key, *value ? 1 : 0});
        return Reply::ok();
    });
    route(QStringLiteral("/push/item"), Auth::user, [this](Call &c) {
        // Any push sent to this user with the tag, or a stored notification (the seed's were never pushed).
        const QVariantList key{c.text(QStringLiteral("tag")), c.userId};
        // What was pushed takes precedence. The notifications table is asked only when no push
        // with that tag is found for this user, and 8101 means that neither table has one.
        QVariant data = db.value(QStringLiteral("SELECT data FROM push_items WHERE tag = ? AND user_id = ?"), key);
        if (!data.isValid())
            data = db.value(QStringLiteral("SELECT data FROM notifications WHERE tag = ? AND user_id = ?"), key);
        if (!data.isValid())
            return Reply::code(8101);
        return Reply::ok({{"data", data.toString()}});
    });
    // Push receipts: no session; stored for tests.
    route(QStringLiteral("/push_event"), Auth::none, [this](Call &c) {
        // The fields are stored as received, with no check on their names, so a test sees exactly
        // what the app reported.
        QJsonObject fields;
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            fields.insert(it.key(), it.value());
        db.exec(QStringLiteral("INSERT INTO push_events (fields, received) VALUES (?, ?)"),
                {QString::fromUtf8(Wire::json(fields)), now()});
        return Reply::ok();
    });
}

} // namespace DevBackend
