// The control interface for tests, under /_control/ and only when the backend was started with it. Each call takes
// a JSON object as its body and answers JSON with "result": 1000, or 1010 when a field is missing or wrong.
//
//   /_control/fail          {"path", "count"=1, "status"=200, "result"?, "body"?, "ms"=0, "held"=false}   the next
//                           calls to the path answer this instead (status and result, or the raw body), after
//                           waiting "ms", or with "held" once /_control/release names the path; "/media/upload"
//                           means every upload
//   /_control/delay         {"path", "count"=1, "ms", "after"=false}  the next calls to the path wait first, or
//                           with "after" are handled at once and their replies wait
//   /_control/hold          {"path", "count"=1, "arrival"=false}  the next calls to the path are handled at once
//                           and their replies wait until /_control/release names the path, or with "arrival" the
//                           calls wait before they are handled (and come on record only then); "/media/upload"
//                           means every upload
//   /_control/release       {"path"}                           lets the calls held by holds of the path armed before
//                           it go, whether they came before the release or come after it
//   /_control/cut_upload    {"after_bytes", "count"=1}         the next uploads lose their connection mid-body
//   /_control/cut_reply     {"path", "count"=1, "status"?, "body"?}  the next calls to the path are handled, then
//                           their connection is cut before the reply, or with "status" or "body" this raw reply
//                           (a proxy's page) goes out in place of theirs
//   /_control/clear_faults  {}
//   /_control/plan          {"paused": bool, "plan"="standard"} the family plan as /device/register reports it
//   /_control/push          {"user_id", "payload", "channel"="alert"} sends a raw push; answers {"delivered": n}
//   /_control/notify        {"user_id", "subject", "text", "data"?, "uri"?} stores a notification and pushes it
//   /_control/post          {"author_id", "text"=""}           a new photo post by that author, announced to the
//                           family as the backend does for uploads; answers {"post_id"}
//   /_control/comment       {"author_id", "post_id", "text"}  answers {"comment_id"}
//   /_control/login_link    {"user_id"=demo relative}          answers {"link", "token"}
//   /_control/stored        {"table"}                          answers {"rows": [...]} (every column)
//   /_control/requests      {}                                 answers {"requests": [...]} (secrets hidden)
//   /_control/clear_requests {}
//   /_control/tablet_user   {"first", "editor"=true}           a second tablet user, like the demo one, in the whole
//                           family; answers {"user_id"}
//   /_control/game_room     {"game"="chess", "host_id"=tablet user, "guest_id"=demo relative, "invite_expires_in"?}
//                           a new room (an invitation to the guest); answers {"room"}
//   /_control/game_push     {"subject", "room", "user_id"=demo relative, "silent"?, "raw_data"?} sends a game push
//                           for the room (the invitation, or {"room", "silent"}); "raw_data" replaces its data
//   /_control/game_end      {"room", "silent"?}                 ends the room and tells both players
//   /_control/game_expire   {"room"}                            the room's invitation has run out
//   /_control/registration  {"config": {...}}                  values /device/register reports in "config" from now
//                                                              on, over the defaults (a null value removes the key)
//   /_control/link_error    {"link_id", "error"?}              the link's error ("expired", ...; none clears it)
//
// With it the admin pages and the games pages have one more each, for tests only: /admin/<tablet user>/checks (see
// SettingsRoutes.cpp) and /games/checks (see GameRoutes.cpp).
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/MediaTools.h"
#include "tools/devbackend/Seed.h"
#include "tools/devbackend/Wire.h"

#include <QDateTime>
#include <QJsonDocument>

namespace DevBackend {

namespace {

const QStringList readableTables = {
    QStringLiteral("users"),         QStringLiteral("contacts"),    QStringLiteral("sessions"),
    QStringLiteral("login_tokens"),  QStringLiteral("devices"),     QStringLiteral("media"),
    QStringLiteral("uploads"),       QStringLiteral("posts"),       QStringLiteral("hidden_posts"),
    QStringLiteral("viewed_posts"),  QStringLiteral("comments"),    QStringLiteral("notifications"),
    QStringLiteral("preferences"),   QStringLiteral("invites"),     QStringLiteral("links"),
    QStringLiteral("reports"),       QStringLiteral("push_events"), QStringLiteral("outbox"),
    QStringLiteral("videochats"),    QStringLiteral("game_rooms"),  QStringLiteral("game_declines"),
    QStringLiteral("social_tokens"),
};

} // namespace

void Server::Impl::holdUntilReleased(Fault &fault, const QString &path, Hold at)
{
    fault.hold = at;
    fault.heldPath = path;
    std::lock_guard lock(holdLock);
    fault.releasesBefore = releases.value(path);
}

void Server::Impl::addControlRoutes()
{
    auto addFault = [this](const QString &path, const Fault &fault) {
        std::lock_guard guard(faultsLock);
        faults[path].append(fault);
    };
    route(QStringLiteral("/_control/fail"), Auth::none, [this, addFault](Call &c) {
        const QJsonObject b = c.json();
        const QString path = b.value(QStringLiteral("path")).toString();
        if (!path.startsWith(QLatin1Char('/')))
            return Reply::code(Result::requiredParameter, 400);
        Fault fault;
        fault.remaining = b.value(QStringLiteral("count")).toInt(1);
        fault.status = b.value(QStringLiteral("status")).toInt(200);
        if (b.contains(QStringLiteral("result")))
            fault.result = b.value(QStringLiteral("result")).toInt();
        if (b.contains(QStringLiteral("body")))
            fault.body = b.value(QStringLiteral("body")).toString().toUtf8();
        fault.delayMs = qBound(0, b.value(QStringLiteral("ms")).toInt(0), 120000);
        if (!fault.result && !fault.body && fault.status == 200)
            fault.result = 0;
        if (b.value(QStringLiteral("held")).toBool())
            holdUntilReleased(fault, path, Hold::reply);
        addFault(path, fault);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/delay"), Auth::none, [addFault](Call &c) {
        const QJsonObject b = c.json();
        const QString path = b.value(QStringLiteral("path")).toString();
        const int ms = b.value(QStringLiteral("ms")).toInt(-1);
        if (!path.startsWith(QLatin1Char('/')) || ms < 0 || ms > 120000)
            return Reply::code(Result::requiredParameter, 400);
        Fault fault;
        fault.remaining = b.value(QStringLiteral("count")).toInt(1);
        fault.delayMs = ms;
        fault.delayReply = b.value(QStringLiteral("after")).toBool();
        addFault(path, fault);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/hold"), Auth::none, [this, addFault](Call &c) {
        const QJsonObject b = c.json();
        const QString path = b.value(QStringLiteral("path")).toString();
        if (!path.startsWith(QLatin1Char('/')))
            return Reply::code(Result::requiredParameter, 400);
        Fault fault;
        fault.remaining = b.value(QStringLiteral("count")).toInt(1);
        holdUntilReleased(fault, path, b.value(QStringLiteral("arrival")).toBool() ? Hold::arrival : Hold::reply);
        addFault(path, fault);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/release"), Auth::none, [this](Call &c) {
        const QString path = c.json().value(QStringLiteral("path")).toString();
        if (!path.startsWith(QLatin1Char('/')))
            return Reply::code(Result::requiredParameter, 400);
        {
            std::lock_guard lock(holdLock);
            ++releases[path];
        }
        holdReleased.notify_all();
        return Reply::ok();
    });
    route(QStringLiteral("/_control/cut_upload"), Auth::none, [addFault](Call &c) {
        const QJsonObject b = c.json();
        const qint64 after = b.value(QStringLiteral("after_bytes")).toInteger(-1);
        if (after < 0)
            return Reply::code(Result::requiredParameter, 400);
        Fault fault;
        fault.remaining = b.value(QStringLiteral("count")).toInt(1);
        fault.cutAfterBytes = after;
        addFault(QStringLiteral("/media/upload"), fault);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/cut_reply"), Auth::none, [addFault](Call &c) {
        const QJsonObject b = c.json();
        const QString path = b.value(QStringLiteral("path")).toString();
        if (!path.startsWith(QLatin1Char('/')))
            return Reply::code(Result::requiredParameter, 400);
        Fault fault;
        fault.remaining = b.value(QStringLiteral("count")).toInt(1);
        if (b.contains(QStringLiteral("status")) || b.contains(QStringLiteral("body")))
            fault.replacedReply = std::make_pair(b.value(QStringLiteral("status")).toInt(200),
                                                 b.value(QStringLiteral("body")).toString().toUtf8());
        else
            fault.cutReply = true;
        addFault(path, fault);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/registration"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        if (!b.value(QStringLiteral("config")).isObject())
            return Reply::code(Result::requiredParameter, 400);
        QJsonObject config = QJsonDocument::fromJson(db.meta(QStringLiteral("registration_config")).toUtf8()).object();
        const QJsonObject given = b.value(QStringLiteral("config")).toObject();
        for (auto it = given.constBegin(); it != given.constEnd(); ++it)
            config.insert(it.key(), it.value());
        db.setMeta(QStringLiteral("registration_config"), QString::fromUtf8(Wire::json(config)));
        return Reply::ok();
    });
    route(QStringLiteral("/_control/link_error"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const QJsonValue error = b.value(QStringLiteral("error"));
        db.exec(QStringLiteral("UPDATE links SET error = ? WHERE id = ?"),
                {error.isString() ? QVariant(error.toString()) : QVariant(),
                 b.value(QStringLiteral("link_id")).toInteger()});
        return Reply::ok();
    });
    route(QStringLiteral("/_control/clear_faults"), Auth::none, [this](Call &) {
        std::lock_guard guard(faultsLock);
        faults.clear();
        return Reply::ok();
    });
    route(QStringLiteral("/_control/plan"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        db.setMeta(QStringLiteral("plan_paused"),
                   b.value(QStringLiteral("paused")).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        db.setMeta(QStringLiteral("paused_plan"), b.value(QStringLiteral("plan")).toString(QStringLiteral("standard")));
        return Reply::ok();
    });
    route(QStringLiteral("/_control/push"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const QString channel = b.value(QStringLiteral("channel")).toString(QStringLiteral("alert"));
        if (!b.value(QStringLiteral("payload")).isObject()
            || (channel != QLatin1String("alert") && channel != QLatin1String("voip")))
            return Reply::code(Result::requiredParameter, 400);
        const int delivered = pushToUser(b.value(QStringLiteral("user_id")).toInteger(), channel,
                                         b.value(QStringLiteral("payload")).toObject());
        return Reply::ok({{"delivered", delivered}});
    });
    route(QStringLiteral("/_control/game_room"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const QString game = b.value(QStringLiteral("game")).toString(QStringLiteral("chess"));
        std::optional<qint64> inviteExpires;
        if (b.contains(QStringLiteral("invite_expires_in")))
            inviteExpires = now() + b.value(QStringLiteral("invite_expires_in")).toInteger() * 1000;
        const QString key =
            newGameRoom(game, b.value(QStringLiteral("host_id")).toInteger(Demo::tabletUserId),
                        b.value(QStringLiteral("guest_id")).toInteger(Demo::relativeId), false, inviteExpires);
        return Reply::ok({{"room", key}});
    });
    route(QStringLiteral("/_control/game_push"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const QString subject = b.value(QStringLiteral("subject")).toString();
        const QString key = b.value(QStringLiteral("room")).toString();
        const qint64 user = b.value(QStringLiteral("user_id")).toInteger(Demo::relativeId);
        const std::optional<QVariantMap> room = db.row(QStringLiteral("SELECT * FROM game_rooms WHERE key = ?"), {key});
        static const QStringList subjects = {QStringLiteral("game_room_invite"),
                                             QStringLiteral("game_room_invite_dismiss"),
                                             QStringLiteral("game_room_waiting"), QStringLiteral("game_room_ended"),
                                             QStringLiteral("game_room_invite_declined")};
        if (!subjects.contains(subject) || (!room && !b.contains(QStringLiteral("raw_data"))))
            return Reply::code(Result::requiredParameter, 400);
        QJsonObject data;
        QString text;
        if (b.value(QStringLiteral("raw_data")).isObject()) {
            data = b.value(QStringLiteral("raw_data")).toObject();
        } else if (subject == QLatin1String("game_room_invite")) {
            data = gameInviteJson(*room);
            text = data.value(QStringLiteral("inviter")).toObject().value(QStringLiteral("firstname")).toString()
                   + QStringLiteral(" is inviting you to play a game.");
        } else {
            data = QJsonObject{{"room", key}};
            if (b.contains(QStringLiteral("silent")))
                data.insert(QStringLiteral("silent"), b.value(QStringLiteral("silent")));
        }
        if (text.isEmpty())
            text = subject == QLatin1String("game_room_waiting") ? QStringLiteral("It's your turn!")
                                                                 : QStringLiteral("Something happened in your game.");
        return Reply::ok({{"notify_id", notify(user, subject, text, data)}});
    });
    route(QStringLiteral("/_control/game_end"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const QString key = b.value(QStringLiteral("room")).toString();
        const std::optional<QVariantMap> room = db.row(QStringLiteral("SELECT * FROM game_rooms WHERE key = ?"), {key});
        if (!room)
            return Reply::code(Result::requiredParameter, 400);
        db.exec(QStringLiteral("UPDATE game_rooms SET ended = 1 WHERE key = ?"), {key});
        QJsonObject data{{"room", key}};
        if (b.contains(QStringLiteral("silent")))
            data.insert(QStringLiteral("silent"), b.value(QStringLiteral("silent")));
        for (qint64 player : {room->value("host_id").toLongLong(), room->value("guest_id").toLongLong()})
            notify(player, QStringLiteral("game_room_ended"), QStringLiteral("Game over!"), data);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/game_expire"), Auth::none, [this](Call &c) {
        const QString key = c.json().value(QStringLiteral("room")).toString();
        if (!db.exec(QStringLiteral("UPDATE game_rooms SET invite_expires = ? WHERE key = ?"), {now() - 1000, key}))
            return Reply::code(Result::requiredParameter, 400);
        return Reply::ok();
    });
    route(QStringLiteral("/_control/notify"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const QString subject = b.value(QStringLiteral("subject")).toString();
        if (subject.isEmpty()
            || !db.value(QStringLiteral("SELECT 1 FROM users WHERE id = ?"),
                         {b.value(QStringLiteral("user_id")).toInteger()})
                    .isValid())
            return Reply::code(Result::requiredParameter, 400);
        const qint64 id =
            notify(b.value(QStringLiteral("user_id")).toInteger(), subject, b.value(QStringLiteral("text")).toString(),
                   b.value(QStringLiteral("data")).toObject(), b.value(QStringLiteral("uri")).toString());
        return Reply::ok({{"notify_id", id}});
    });
    route(QStringLiteral("/_control/post"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const qint64 author = b.value(QStringLiteral("author_id")).toInteger();
        if (!db.value(QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {author}).isValid())
            return Reply::code(Result::requiredParameter, 400);
        const QString text = b.value(QStringLiteral("text")).toString();
        const int size = qMax(64, options.seedPhotoSize);
        const QImage photo = MediaTools::drawPhoto(size, size * 3 / 4, static_cast<int>(now() % 97), text,
                                                   options.clock().toString(QStringLiteral("d MMM yyyy")));
        const std::optional<qint64> media = storeMedia(author, QStringLiteral("image/jpeg"), MediaTools::jpeg(photo));
        if (!media)
            return Reply::code(0, 500);
        const qint64 id =
            db.insert(QStringLiteral("INSERT INTO posts (author_id, text, media_id, posted) VALUES (?, ?, ?, ?)"),
                      {author, text, *media, nextPostTime()});
        announcePost(id);
        return Reply::ok({{"post_id", id}});
    });
    route(QStringLiteral("/_control/comment"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const qint64 author = b.value(QStringLiteral("author_id")).toInteger();
        const qint64 post = b.value(QStringLiteral("post_id")).toInteger();
        if (!db.value(QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {author}).isValid()
            || !db.value(QStringLiteral("SELECT 1 FROM posts WHERE id = ?"), {post}).isValid())
            return Reply::code(Result::requiredParameter, 400);
        const qint64 id =
            db.insert(QStringLiteral("INSERT INTO comments (post_id, author_id, text, posted) VALUES (?, ?, ?, ?)"),
                      {post, author, b.value(QStringLiteral("text")).toString(), now()});
        announceComment(id);
        return Reply::ok({{"comment_id", id}});
    });
    route(QStringLiteral("/_control/login_link"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const qint64 user = b.value(QStringLiteral("user_id")).toInteger(Demo::relativeId);
        if (!db.value(QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {user}).isValid())
            return Reply::code(Result::requiredParameter, 400);
        const QString token = newLoginToken(user);
        return Reply::ok({{"token", token}, {"link", QStringLiteral("lorvane://autoauth/login?token=") + token}});
    });
    route(QStringLiteral("/_control/stored"), Auth::none, [this](Call &c) {
        const QString table = c.json().value(QStringLiteral("table")).toString();
        if (!readableTables.contains(table))
            return Reply::code(Result::requiredParameter, 400);
        QJsonArray rows;
        // The table name is one of the fixed names above, never the caller's text.
        for (const QVariantMap &row : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
            rows.append(QJsonObject::fromVariantMap(row));
        return Reply::ok({{"rows", rows}});
    });
    route(QStringLiteral("/_control/requests"), Auth::none, [this](Call &) {
        std::lock_guard guard(requestLogLock);
        return Reply::ok({{"requests", requestLog}});
    });
    route(QStringLiteral("/_control/clear_requests"), Auth::none, [this](Call &) {
        std::lock_guard guard(requestLogLock);
        requestLog = QJsonArray();
        return Reply::ok();
    });
    route(QStringLiteral("/_control/tablet_user"), Auth::none, [this](Call &c) {
        const QJsonObject b = c.json();
        const QString first = b.value(QStringLiteral("first")).toString();
        if (first.isEmpty())
            return Reply::code(Result::requiredParameter, 400);
        QJsonObject user = userJson(Demo::tabletUserId);
        user.remove(QStringLiteral("id"));
        const QString last = user.value(QStringLiteral("lastname")).toString();
        const QString email = first.toLower() + QStringLiteral(".tablet@family.example");
        user.insert(QStringLiteral("firstname"), first);
        user.insert(QStringLiteral("name"), first + QLatin1Char(' ') + last);
        user.insert(QStringLiteral("email"), email);
        user.insert(QStringLiteral("media_key"), QStringLiteral("!NONE"));
        if (b.value(QStringLiteral("editor")).toBool(true))
            user.insert(QStringLiteral("editor"), QStringLiteral("1"));
        else
            user.remove(QStringLiteral("editor"));
        const qint64 id = db.insert(QStringLiteral("INSERT INTO users (email, role, json) VALUES (?, 'grandma', ?)"),
                                    {email, QString::fromUtf8(Wire::json(user))});
        for (const qint64 member : familyOf(Demo::tabletUserId))
            Seed::connect(*this, id, member);
        Seed::connect(*this, id, Demo::tabletUserId);
        return Reply::ok({{"user_id", id}});
    });
}

} // namespace DevBackend
