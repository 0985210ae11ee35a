// Video calls: the /videochat/ family, the five call pushes on the VoIP channel, and the control calls that play
// the tablet's side.
//
// A call is a row of `videochats`: caller, callee, state ("ringing", "connected", "disconnected", "cancelled",
// "declined"), the end reason, and the media server's room with one token per participant. The key names the
// media server the tokens belong to; the room and tokens are made here until a media server makes them.
//
// A call left ringing longer than the ring time (120 s unless set) is declined with "timeout": the caller is told
// `videochat_declined`, the callee `videochat_cancelled`. The check runs on every video-call request and control
// call, on the backend's clock.
//
//   /_control/videochat_call     {"from"=tablet, "to"=demo relative}  the tablet calls: a ringing call and a
//                                `videochat_new` push to the callee; answers {"chat_id", "link_token"}
//   /_control/videochat_end      {"chat_id", "by"=caller}  that participant ends it: cancelled while it rings (the
//                                callee is told), hung up once connected (the other side is told)
//   /_control/videochat_decline  {"chat_id", "reason"="decline"}  the callee declines a ringing call
//   /_control/videochat_answer   {"chat_id"}  the callee answers on another device
//   /_control/videochat_ring_time {"seconds"}
//   /_control/videochat_service  {"down": bool}  while down, /videochat/initiate answers 2411
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Wire.h"

#include <QJsonDocument>

namespace DevBackend {

namespace {

namespace Code {
inline constexpr int targetUserNotContact = 2401;
inline constexpr int problemWithVideochatService = 2411;
inline constexpr int answerInvalidChatID = 2501;
inline constexpr int userNotRecipientOfChat = 2505;
inline constexpr int chatNotInRingingState = 2508;
inline constexpr int archiveAlreadyStarted = 2509;
inline constexpr int endInvalidChatID = 2851;
inline constexpr int endUserNotParticipant = 2854;
inline constexpr int chatNotInRingingOrConnectedState = 2859;
inline constexpr int statusInvalidChatID = 2901;
inline constexpr int statusNotParticipant = 2904;
inline constexpr int exportChatDoesNotExist = 3501;
inline constexpr int exportInvalidStatus = 3502;
inline constexpr int exportNotDisconnected = 3505;
inline constexpr int exportAlreadyDecided = 3509;
inline constexpr int connectAlreadyEnded = 3605;
inline constexpr int connectInvalidToken = 3606;
inline constexpr int responseNotValid = 3701;
} // namespace Code

const QStringList endReasons = {QStringLiteral("busy"), QStringLiteral("decline"), QStringLiteral("cancel"),
                                QStringLiteral("hangup"), QStringLiteral("timeout")};

QJsonObject bodyOf(const Call &c)
{
    return QJsonDocument::fromJson(c.body).object();
}

bool isLive(const QVariantMap &chat)
{
    const QString state = chat.value("status").toString();
    return state == QLatin1String("ringing") || state == QLatin1String("connected");
}

} // namespace

struct VideochatRoutes {
    Server::Impl &b;

    std::optional<QVariantMap> chat(const QString &chatId)
    {
        if (chatId.isEmpty())
            return std::nullopt;
        return b.db.row(QStringLiteral("SELECT * FROM videochats WHERE chat_id = ?"), {chatId});
    }

    qint64 ringTimeMs()
    {
        return b.db.meta(QStringLiteral("videochat_ring_seconds"), QStringLiteral("120")).toLongLong() * 1000;
    }

    // The identity of the call as one participant gets it.
    QJsonObject identity(const QVariantMap &c, qint64 forUser)
    {
        const bool caller = c.value("caller_id").toLongLong() == forUser;
        return {{"chat_id", c.value("chat_id").toString()},
                {"opentok_key", c.value("media_key").toString()},
                {"opentok_session", c.value("room").toString()},
                {"opentok_token", (caller ? c.value("caller_token") : c.value("callee_token")).toString()},
                {"chat_archiving", c.value("archiving").toBool()},
                {"chat_exportable", c.value("exportable").toBool()}};
    }

    void pushCall(qint64 userId, const QString &subject, const QJsonObject &data)
    {
        const QJsonObject payload{{"subject", subject},
                                  {"tag", QStringLiteral("call-") + Wire::randomToken(16)},
                                  {"notify_id", QStringLiteral("0")},
                                  {"text", subject},
                                  {"data", data}};
        b.pushToUser(userId, QStringLiteral("voip"), payload);
    }

    void setState(const QVariantMap &c, const QString &state, const QString &reason = {})
    {
        b.db.exec(QStringLiteral("UPDATE videochats SET status = ?, end_reason = ?, ended = ? WHERE chat_id = ?"),
                  {state, reason.isEmpty() ? QVariant() : reason,
                   state == QLatin1String("connected") ? QVariant() : b.now(), c.value("chat_id")});
    }

    void cancel(const QVariantMap &c)
    {
        setState(c, QStringLiteral("cancelled"), QStringLiteral("cancel"));
        pushCall(c.value("callee_id").toLongLong(), QStringLiteral("videochat_cancelled"),
                 {{"chat_id", c.value("chat_id").toString()}});
    }

    void declineByCallee(const QVariantMap &c, const QString &reason)
    {
        setState(c, QStringLiteral("declined"), reason);
        const QJsonObject data{{"chat_id", c.value("chat_id").toString()},
                               {"end_reason", reason},
                               {"chat_declined_by", b.userJson(c.value("callee_id").toLongLong())}};
        pushCall(c.value("caller_id").toLongLong(), QStringLiteral("videochat_declined"), data);
        // The callee's other devices stop ringing: the decline is their own.
        pushCall(c.value("callee_id").toLongLong(), QStringLiteral("videochat_declined"), data);
    }

    void hangUp(const QVariantMap &c, qint64 by, const QString &reason)
    {
        setState(c, QStringLiteral("disconnected"), reason);
        const qint64 other = by == c.value("caller_id").toLongLong() ? c.value("callee_id").toLongLong()
                                                                     : c.value("caller_id").toLongLong();
        pushCall(other, QStringLiteral("videochat_hungup"), identity(c, other));
    }

    // Calls left ringing past the ring time are declined with "timeout".
    void expire()
    {
        const qint64 limit = b.now() - ringTimeMs();
        for (const QVariantMap &c :
             b.db.rows(QStringLiteral("SELECT * FROM videochats WHERE status = 'ringing' AND created <= ?"), {limit})) {
            setState(c, QStringLiteral("declined"), QStringLiteral("timeout"));
            pushCall(c.value("caller_id").toLongLong(), QStringLiteral("videochat_declined"),
                     {{"chat_id", c.value("chat_id").toString()},
                      {"end_reason", "timeout"},
                      {"chat_declined_by", b.userJson(c.value("callee_id").toLongLong())}});
            pushCall(c.value("callee_id").toLongLong(), QStringLiteral("videochat_cancelled"),
                     {{"chat_id", c.value("chat_id").toString()}});
        }
    }

    QVariantMap create(qint64 caller, qint64 callee)
    {
        const QString chatId = QStringLiteral("vc-") + Wire::randomToken(12);
        b.db.insert(QStringLiteral("INSERT INTO videochats (chat_id, caller_id, callee_id, status, created, media_key, "
                                   "room, caller_token, callee_token, link_token, archiving, exportable) VALUES (?, ?, "
                                   "?, 'ringing', ?, ?, ?, ?, ?, ?, 0, 0)"),
                    {chatId, caller, callee, b.now(),
                     b.db.meta(QStringLiteral("videochat_media_key"), QStringLiteral("local-media")),
                     QStringLiteral("room-") + chatId, Wire::randomToken(32), Wire::randomToken(32),
                     Wire::randomToken(24)});
        return *chat(chatId);
    }

    void add()
    {
        auto route = [this](const char *path, std::function<Reply(Call &)> handle) {
            b.route(QString::fromLatin1(path), Auth::user, [this, handle = std::move(handle)](Call &c) {
                expire();
                return handle(c);
            });
        };
        route("/videochat/initiate", [this](Call &c) {
            if (b.db.meta(QStringLiteral("videochat_service_down")) == QLatin1String("1"))
                return Reply::code(Code::problemWithVideochatService);
            const qint64 target = c.integer(QStringLiteral("target_user")).value_or(-1);
            if (!b.familyOf(c.userId).contains(target))
                return Reply::code(Code::targetUserNotContact);
            const QVariantMap chat = create(c.userId, target);
            QJsonObject callee = identity(chat, target);
            callee.insert(QStringLiteral("chat_from"), b.plainUserJson(c.userId));
            pushCall(target, QStringLiteral("videochat_new"), callee);
            QJsonObject reply = identity(chat, c.userId);
            reply.insert(QStringLiteral("target_user"), b.userJson(target));
            reply.insert(QStringLiteral("request_feedback"),
                         b.db.meta(QStringLiteral("videochat_request_feedback")) == QLatin1String("1"));
            return Reply::ok(reply);
        });
        route("/videochat/answer", [this](Call &c) {
            const auto found = chat(c.text(QStringLiteral("chat_id")));
            if (!found)
                return Reply::code(Code::answerInvalidChatID);
            if (found->value("callee_id").toLongLong() != c.userId)
                return Reply::code(Code::userNotRecipientOfChat);
            if (found->value("status").toString() != QLatin1String("ringing"))
                return Reply::code(Code::chatNotInRingingState);
            setState(*found, QStringLiteral("connected"));
            // Every device of the callee hears of it; the one that answered holds the call's session.
            pushCall(c.userId, QStringLiteral("videochat_answered"), {{"chat_id", found->value("chat_id").toString()}});
            return Reply::ok();
        });
        route("/videochat/end", [this](Call &c) {
            const auto found = chat(c.text(QStringLiteral("chat_id")));
            if (!found)
                return Reply::code(Code::endInvalidChatID);
            const bool caller = found->value("caller_id").toLongLong() == c.userId;
            if (!caller && found->value("callee_id").toLongLong() != c.userId)
                return Reply::code(Code::endUserNotParticipant);
            if (!isLive(*found))
                return Reply::code(Code::chatNotInRingingOrConnectedState);
            const QString reason = c.text(QStringLiteral("reason"));
            if (c.has(QStringLiteral("reason")) && !endReasons.contains(reason))
                return Reply::code(Result::requiredParameter);
            if (found->value("status").toString() == QLatin1String("connected"))
                hangUp(*found, c.userId, reason.isEmpty() ? QStringLiteral("hangup") : reason);
            else if (caller)
                cancel(*found);
            else
                declineByCallee(*found, reason.isEmpty() ? QStringLiteral("decline") : reason);
            return Reply::ok();
        });
        route("/videochat/status", [this](Call &c) {
            const auto found = chat(c.text(QStringLiteral("chat_id")));
            if (!found)
                return Reply::code(Code::statusInvalidChatID);
            if (found->value("caller_id").toLongLong() != c.userId
                && found->value("callee_id").toLongLong() != c.userId)
                return Reply::code(Code::statusNotParticipant);
            QJsonObject reply{{"status", found->value("status").toString()}};
            if (!found->value("end_reason").isNull())
                reply.insert(QStringLiteral("end_reason"), found->value("end_reason").toString());
            return Reply::ok(reply);
        });
        route("/videochat/connect", [this](Call &c) {
            const auto found = b.db.row(QStringLiteral("SELECT * FROM videochats WHERE link_token = ?"),
                                        {c.text(QStringLiteral("token"))});
            if (!found || c.text(QStringLiteral("token")).isEmpty())
                return Reply::code(Code::connectInvalidToken);
            if (!isLive(*found))
                return Reply::code(Code::connectAlreadyEnded);
            const qint64 callee = found->value("callee_id").toLongLong();
            QJsonObject reply = identity(*found, callee);
            reply.insert(QStringLiteral("user"), b.userJson(callee));
            reply.insert(QStringLiteral("calling_user"), b.userJson(found->value("caller_id").toLongLong()));
            reply.insert(QStringLiteral("session"), found->value("room").toString());
            reply.insert(QStringLiteral("chat_status"), found->value("status").toString());
            return Reply::ok(reply);
        });
        route("/videochat/response", [this](Call &c) {
            if (!chat(c.text(QStringLiteral("chat_id"))))
                return Reply::code(Code::responseNotValid);
            return Reply::ok();
        });
        route("/videochat/archive_start", [this](Call &c) {
            const auto found = chat(c.text(QStringLiteral("chat_id")));
            if (!found)
                return Reply::code(Code::answerInvalidChatID);
            if (found->value("archiving").toBool())
                return Reply::code(Code::archiveAlreadyStarted);
            b.db.exec(QStringLiteral("UPDATE videochats SET archiving = 1 WHERE chat_id = ?"),
                      {found->value("chat_id")});
            return Reply::ok();
        });
        route("/videochat/update_export", [this](Call &c) {
            const auto found = chat(c.text(QStringLiteral("chat_id")));
            if (!found)
                return Reply::code(Code::exportChatDoesNotExist);
            const QString status = c.text(QStringLiteral("status"));
            if (status != QLatin1String("approved") && status != QLatin1String("denied"))
                return Reply::code(Code::exportInvalidStatus);
            if (found->value("status").toString() != QLatin1String("disconnected"))
                return Reply::code(Code::exportNotDisconnected);
            if (!found->value("export").isNull())
                return Reply::code(Code::exportAlreadyDecided);
            b.db.exec(QStringLiteral("UPDATE videochats SET export = ? WHERE chat_id = ?"),
                      {status, found->value("chat_id")});
            return Reply::ok();
        });
        route("/videochat/submit_feedback", [](Call &) { return Reply::ok(); });
        route("/videochat/update_feedback_config", [](Call &c) {
            if (!c.flag(QStringLiteral("value")))
                return Reply::code(Result::requiredParameter);
            return Reply::ok();
        });
        // Paths of the family that no client sends.
        for (const char *path : {"/videochat/cancel", "/videochat/decline", "/videochat/hangup"})
            route(path, [this](Call &c) {
                return chat(c.text(QStringLiteral("chat_id"))) ? Reply::ok() : Reply::code(Result::requiredParameter);
            });
    }

    void addControl()
    {
        auto control = [this](const char *path, std::function<Reply(const QJsonObject &)> handle) {
            b.route(QString::fromLatin1(path), Auth::none, [this, handle = std::move(handle)](Call &c) {
                expire();
                return handle(bodyOf(c));
            });
        };
        control("/_control/videochat_call", [this](const QJsonObject &body) {
            const qint64 from = body.value(QStringLiteral("from")).toInteger(Demo::tabletUserId);
            const qint64 to = body.value(QStringLiteral("to")).toInteger(Demo::relativeId);
            if (!b.familyOf(from).contains(to))
                return Reply::code(Result::requiredParameter, 400);
            const QVariantMap chat = create(from, to);
            QJsonObject data = identity(chat, to);
            data.insert(QStringLiteral("chat_from"), b.plainUserJson(from));
            pushCall(to, QStringLiteral("videochat_new"), data);
            return Reply::ok(
                {{"chat_id", chat.value("chat_id").toString()}, {"link_token", chat.value("link_token").toString()}});
        });
        control("/_control/videochat_end", [this](const QJsonObject &body) {
            const auto found = chat(body.value(QStringLiteral("chat_id")).toString());
            if (!found || !isLive(*found))
                return Reply::code(Result::requiredParameter, 400);
            const qint64 by = body.value(QStringLiteral("by")).toInteger(found->value("caller_id").toLongLong());
            if (found->value("status").toString() == QLatin1String("connected"))
                hangUp(*found, by, QStringLiteral("hangup"));
            else if (by == found->value("caller_id").toLongLong())
                cancel(*found);
            else
                declineByCallee(*found, QStringLiteral("decline"));
            return Reply::ok();
        });
        control("/_control/videochat_decline", [this](const QJsonObject &body) {
            const auto found = chat(body.value(QStringLiteral("chat_id")).toString());
            const QString reason = body.value(QStringLiteral("reason")).toString(QStringLiteral("decline"));
            if (!found || found->value("status").toString() != QLatin1String("ringing") || !endReasons.contains(reason))
                return Reply::code(Result::requiredParameter, 400);
            declineByCallee(*found, reason);
            return Reply::ok();
        });
        control("/_control/videochat_answer", [this](const QJsonObject &body) {
            const auto found = chat(body.value(QStringLiteral("chat_id")).toString());
            if (!found || found->value("status").toString() != QLatin1String("ringing"))
                return Reply::code(Result::requiredParameter, 400);
            setState(*found, QStringLiteral("connected"));
            pushCall(found->value("callee_id").toLongLong(), QStringLiteral("videochat_answered"),
                     {{"chat_id", found->value("chat_id").toString()}});
            return Reply::ok();
        });
        control("/_control/videochat_ring_time", [this](const QJsonObject &body) {
            const int seconds = body.value(QStringLiteral("seconds")).toInt(-1);
            if (seconds < 1)
                return Reply::code(Result::requiredParameter, 400);
            b.db.setMeta(QStringLiteral("videochat_ring_seconds"), QString::number(seconds));
            return Reply::ok();
        });
        // Whether the next placed calls ask for feedback afterwards.
        control("/_control/videochat_feedback", [this](const QJsonObject &body) {
            b.db.setMeta(QStringLiteral("videochat_request_feedback"),
                         body.value(QStringLiteral("request")).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            return Reply::ok();
        });
        control("/_control/videochat_service", [this](const QJsonObject &body) {
            b.db.setMeta(QStringLiteral("videochat_service_down"),
                         body.value(QStringLiteral("down")).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            return Reply::ok();
        });
    }
};

void Server::Impl::addVideochatRoutes()
{
    // The handlers hold the routes object; the server keeps it as long as it serves them.
    auto routes = std::make_shared<VideochatRoutes>(VideochatRoutes{*this});
    routes->add();
    if (options.testControl)
        routes->addControl();
    videochatRoutes = routes;
}

} // namespace DevBackend
