// Video calls: the /videochat/ family, the five call pushes on the VoIP channel, the media server's rooms, and the
// control calls that play the tablet's side.
//
// A call is a row of `videochats`: caller, callee, state ("ringing", "connected", "disconnected", "cancelled",
// "declined"), the end reason and the media server's room. The participants' tokens live in memory only (a
// restarted backend has none for its old calls), the call link's token is stored as its SHA-256, and the room's
// secret stays with the rooms. With a media server configured each call gets a room there that admits one token
// per participant and is destroyed when the call ends; /videochat/initiate answers 2411 when the server cannot make
// one. Without one, calls get tokens of no room.
//
// A call left ringing longer than the ring time (120 s unless set) is declined with "timeout": the caller is told
// `videochat_declined`, the callee `videochat_cancelled`. The check runs on every video-call request and control
// call, on the backend's clock.
//
// The scripted tablet (with a media server only) plays the tablet users' side of their calls with the app's own
// video client: it joins a call it places at once, answers a call to it after 2 s unless told otherwise, sends a
// known colour and a tone and records what it receives. It leaving the room is taken as its hang-up.
//
//   /_control/videochat_call     {"from"=tablet, "to"=demo relative}  the tablet calls: a ringing call and a
//                                `videochat_new` push to the callee; answers {"chat_id", "link_token"}
//   /_control/videochat_repush   {"chat_id"}  the callee gets the call's `videochat_new` push once more
//   /_control/videochat_end      {"chat_id", "by"=caller}  that participant ends it: cancelled while it rings (the
//                                callee is told), hung up once connected (the other side is told)
//   /_control/videochat_decline  {"chat_id", "reason"="decline"}  the callee declines a ringing call
//   /_control/videochat_answer   {"chat_id"}  the callee answers on another device
//   /_control/videochat_ring_time {"seconds"}
//   /_control/videochat_service  {"down": bool}  while down, /videochat/initiate answers 2411
//   /_control/tablet_script      {"mode": "answer"|"busy"|"no_answer"|"never", "after_ms"=2000}  what the tablet
//                                does with the next calls to it
//   /_control/tablet_video       {"on": bool}  the tablet's camera off and on
//   /_control/tablet_games       {"games"}  the tablet announces its games to the other participant
//   /_control/tablet_play        {"answer": "accept"|"decline"|"wait"}  what the tablet does with the game offers it
//                                hears next: answers them (a decline is recorded and ends the room, as the games
//                                endpoint does) or lets them wait
//   /_control/tablet_play_offer  {"game"="chess"}  the tablet offers a game in its connected call: a room made as
//                                create_challenge makes it, the tablet user hosting, then the offer's signal;
//                                answers {"room"}
//   /_control/tablet_play_end    {"room"=its latest game}  the tablet ends the game: the room ends and the other
//                                participant hears the room-ended signal
//   /_control/tablet_recording   {"consent": bool}  the tablet's answer to a recording request
//   /_control/tablet_vanish      {}  the tablet cuts its sockets without a word
//   /_control/tablet_stamps      {"on": bool}  the tablet reads the time stamp of each picture it receives
//   /_control/tablet             {}  what the tablet receives: {"colour" "#rrggbb" (empty until asked again after
//                                a while without asking), "frequency", "level", "video_on", "signals", "events",
//                                "in_call", "stamp_ages" (ms, while watched)}
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/Wire.h"
#include "tools/janus/ScriptedTablet.h"
#include "tools/janus/VideochatRooms.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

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

// The name the scripted tablet has in a room.
const QString tabletName = QStringLiteral("tablet");

bool isLive(const QVariantMap &chat)
{
    const QString state = chat.value("status").toString();
    return state == QLatin1String("ringing") || state == QLatin1String("connected");
}

bool isTablet(qint64 userId)
{
    return userId == Demo::tabletUserId || userId == Demo::secondTabletUserId;
}

QString linkHash(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// How long after someone last asked what the tablet receives its picture's colour is still read.
constexpr std::chrono::milliseconds colourKept{2000};

// What the tablet does with a call to it.
struct TabletScript {
    QString mode = QStringLiteral("answer");
    int afterMs = 2000;
};

} // namespace

struct VideochatRoutes {
    explicit VideochatRoutes(Server::Impl &backend)
        : b(backend)
    {
    }

    Server::Impl &b;

    // The participants' tokens by chat, in memory only.
    struct Media {
        QString room;
        QHash<qint64, QString> tokens;
    };
    QHash<QString, Media> media;
    std::unique_ptr<DevJanus::VideochatRooms> rooms;

    // The tablet's side, on the main thread: its call, its script and what it has received lately.
    QObject *mainThread = nullptr;
    // The tablet's video client lives from the backend's start on, as the app on a tablet does: its certificate is
    // made before the first call, and a ringing call readies its session on the media server.
    std::shared_ptr<Platform::JanusVideoClient> tabletClient;
    std::shared_ptr<DevJanus::ScriptedTablet> tablet;
    QString tabletChat;
    // The tablet while a call to it rings, readying its picture and sound for its answer.
    std::shared_ptr<DevJanus::ScriptedTablet> ringingTablet;
    QString ringingChat;
    bool watchStamps = false; // main thread
    std::mutex tabletLock;    // guards the fields below, read on the request threads
    TabletScript script;
    bool recordingConsent = true;
    QJsonObject tabletSeen;
    std::chrono::milliseconds tabletAsked{-colourKept}; // on the clock's monotonic reading
    QString playAnswer = QStringLiteral("wait");
    // The room of the game the tablet offered or accepted last (main thread).
    QString tabletGameRoom;

    // Watches the rooms of connected calls for the tablet leaving.
    std::thread watcher;
    std::mutex watchLock;
    std::condition_variable watchWake;
    bool stopping = false;

    ~VideochatRoutes()
    {
        stopWatching();
        tablet.reset();
        ringingTablet.reset();
        tabletClient.reset();
        delete mainThread;
    }

    // The watcher reads the database on its own thread: it stops before the server closes its connections, which
    // would otherwise be closed under a query in flight.
    void stopWatching()
    {
        {
            std::lock_guard guard(watchLock);
            stopping = true;
        }
        watchWake.notify_all();
        if (watcher.joinable())
            watcher.join();
    }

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
        const QString chatId = c.value("chat_id").toString();
        return {{"chat_id", chatId},
                {"opentok_key", c.value("media_key").toString()},
                {"opentok_session", c.value("room").toString()},
                {"opentok_token", media.value(chatId).tokens.value(forUser)},
                {"chat_archiving", c.value("archiving").toBool()},
                {"chat_exportable", c.value("exportable").toBool()}};
    }

    void pushCall(qint64 userId, const QString &subject, const QJsonObject &data)
    {
        // A call push stands for no stored notification: it names none, so the app reports it opened as -1 and
        // marks nothing read.
        const QJsonObject payload{{"subject", subject},
                                  {"tag", QStringLiteral("call-") + Wire::randomToken(16)},
                                  {"text", subject},
                                  {"data", data}};
        b.pushToUser(userId, QStringLiteral("voip"), payload);
    }

    void setState(const QVariantMap &c, const QString &state, const QString &reason = {})
    {
        const bool connected = state == QLatin1String("connected");
        b.db.exec(
            QStringLiteral("UPDATE videochats SET status = ?, end_reason = ?, ended = ? WHERE chat_id = ?"),
            {state, reason.isEmpty() ? QVariant() : reason, connected ? QVariant() : b.now(), c.value("chat_id")});
        if (!connected)
            closeRoom(c.value("chat_id").toString());
    }

    // An ended call's room goes, and whoever is still in it with it; its tokens are forgotten.
    void closeRoom(const QString &chatId)
    {
        media.remove(chatId);
        if (rooms)
            rooms->close(chatId);
        onMain([this, chatId] {
            if (tabletChat == chatId)
                tablet.reset();
            if (ringingChat == chatId) {
                ringingTablet.reset();
                ringingChat.clear();
            }
        });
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
        const qint64 other = by == c.value("caller_id").toLongLong() ? c.value("callee_id").toLongLong()
                                                                     : c.value("caller_id").toLongLong();
        // The push carries the call's identity: made before the tokens go with the room.
        const QJsonObject data = identity(c, other);
        setState(c, QStringLiteral("disconnected"), reason);
        pushCall(other, QStringLiteral("videochat_hungup"), data);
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

    // A new ringing call with its room; none when the media server cannot make one. The link token is handed out
    // once, here.
    std::optional<QVariantMap> create(qint64 caller, qint64 callee, QString *linkToken = nullptr)
    {
        const QString chatId = QStringLiteral("vc-") + Wire::randomToken(12);
        Media made;
        if (rooms) {
            QString error;
            const auto room = rooms->open(chatId, {int(caller), int(callee)}, &error);
            if (!room)
                return std::nullopt;
            made.room = room->session;
            made.tokens.insert(caller, room->tokens.value(int(caller)));
            made.tokens.insert(callee, room->tokens.value(int(callee)));
        } else {
            made.room = QStringLiteral("room-") + chatId;
            made.tokens.insert(caller, Wire::randomToken(32));
            made.tokens.insert(callee, Wire::randomToken(32));
        }
        media.insert(chatId, made);
        const QString link = Wire::randomToken(24);
        if (linkToken)
            *linkToken = link;
        b.db.insert(QStringLiteral("INSERT INTO videochats (chat_id, caller_id, callee_id, status, created, media_key, "
                                   "room, link_hash, archiving, exportable) VALUES (?, ?, ?, 'ringing', ?, ?, ?, ?, "
                                   "0, 0)"),
                    {chatId, caller, callee, b.now(), b.options.mediaServerName, made.room, linkHash(link)});
        return chat(chatId);
    }

    // Work for the main thread, where the tablet's video client lives; dropped without one.
    void onMain(std::function<void()> work)
    {
        if (mainThread)
            QMetaObject::invokeMethod(mainThread, std::move(work), Qt::QueuedConnection);
    }

    // The tablet joins the call's room (main thread).
    void tabletJoins(const QString &chatId, const QString &room, const QString &token)
    {
        tablet = ringingTablet && ringingChat == chatId
                     ? ringingTablet
                     : std::make_shared<DevJanus::ScriptedTablet>(tabletVideoClient(), b.options.mediaServerName, 880);
        ringingTablet.reset();
        ringingChat.clear();
        tablet->watchStamps(watchStamps);
        tablet->onSignal = [this](const QString &type, const QString &data) { tabletHeard(type, data); };
        tabletChat = chatId;
        tablet->answer(room, token, std::chrono::milliseconds(0));
    }

    // The tablet's video client (main thread).
    std::shared_ptr<Platform::JanusVideoClient> tabletVideoClient()
    {
        if (!tabletClient) {
            Platform::JanusSettings settings;
            settings.url = QUrl(b.options.mediaUrl);
            settings.serverName = b.options.mediaServerName;
            settings.iceAddress = b.options.mediaIceAddress;
            // The tablet sends its known colour, never a camera of the machine, and marks its pictures for the
            // call benchmarks' glass-to-glass delay.
            settings.colour = 0xff20c040;
            settings.cameras = false;
            settings.marks = true;
            settings.label = tabletName;
            settings.latencyMs = 100; // the jitter buffer the app's calls have
            tabletClient = std::make_shared<Platform::JanusVideoClient>(settings);
        }
        return tabletClient;
    }

    // The tablet user of a call, and the other participant.
    static std::pair<qint64, qint64> tabletAndOther(const QVariantMap &c)
    {
        const qint64 caller = c.value("caller_id").toLongLong();
        const qint64 callee = c.value("callee_id").toLongLong();
        return isTablet(caller) ? std::pair{caller, callee} : std::pair{callee, caller};
    }

    // A game offer the tablet hears is answered as its script says (main thread).
    void tabletHeard(const QString &type, const QString &room)
    {
        if (type != QLatin1String("play_together_invite") || room.isEmpty() || !tablet)
            return;
        QString answer;
        {
            std::lock_guard guard(tabletLock);
            answer = playAnswer;
        }
        if (answer == QLatin1String("accept")) {
            tabletGameRoom = room;
            tablet->signal(QStringLiteral("play_together_invite_accepted"), room);
        } else if (answer == QLatin1String("decline")) {
            {
                std::lock_guard guard(b.stateLock);
                const auto call = chat(tabletChat);
                const qint64 tabletUser = call ? tabletAndOther(*call).first : Demo::tabletUserId;
                b.db.insert(
                    QStringLiteral("INSERT INTO game_declines (room, user_id, reason, received) VALUES (?, ?, ?, ?)"),
                    {room, tabletUser, QStringLiteral("decline"), b.now()});
                b.db.exec(QStringLiteral("UPDATE game_rooms SET ended = 1 WHERE key = ?"), {room});
            }
            tablet->signal(QStringLiteral("play_together_invite_declined"), room);
        }
    }

    // A call to the tablet rings there; it does what its script says (main thread).
    void ringTablet(const QString &chatId)
    {
        TabletScript now;
        {
            std::lock_guard guard(tabletLock);
            now = script;
        }
        // A ringing tablet readies its session on the media server, whatever its user then does.
        tabletVideoClient()->prepareSession();
        if (now.mode == QLatin1String("never"))
            return;
        // Its picture and sound get ready while it rings, unless it is in a call already.
        if (!tablet) {
            ringingTablet =
                std::make_shared<DevJanus::ScriptedTablet>(tabletVideoClient(), b.options.mediaServerName, 880);
            ringingChat = chatId;
            ringingTablet->ring();
        }
        QTimer::singleShot(now.afterMs, mainThread, [this, chatId, mode = now.mode] {
            QString room;
            QString token;
            {
                std::lock_guard guard(b.stateLock);
                const auto found = chat(chatId);
                if (!found || found->value("status").toString() != QLatin1String("ringing"))
                    return;
                if (mode == QLatin1String("busy") || mode == QLatin1String("no_answer")) {
                    declineByCallee(*found,
                                    mode == QLatin1String("busy") ? QStringLiteral("busy") : QStringLiteral("timeout"));
                    return;
                }
                setState(*found, QStringLiteral("connected"));
                room = found->value("room").toString();
                token = media.value(chatId).tokens.value(found->value("callee_id").toLongLong());
            }
            tabletJoins(chatId, room, token);
        });
    }

    // What the tablet receives, kept for the request threads (main thread). The picture's colour is read only while
    // someone asks for what the tablet receives: reading it turns the newest picture into colours.
    void noteTablet()
    {
        QJsonObject seen{{"in_call", bool(tablet)}};
        if (tablet) {
            bool looked = false;
            {
                std::lock_guard guard(tabletLock);
                looked = Platform::DateFormatEnvironment::monotonic() - tabletAsked < colourKept;
            }
            const auto now = tablet->received(looked);
            seen.insert("colour", now.colour.isValid() ? now.colour.name() : QString());
            seen.insert("frequency", now.frequency);
            seen.insert("level", now.level);
            seen.insert("video_on", now.videoOn);
            seen.insert("signals", QJsonArray::fromStringList(now.heardSignals));
            seen.insert("events", QJsonArray::fromStringList(now.events));
            QJsonArray ages;
            for (double age : now.stampAges)
                ages.append(age);
            seen.insert("stamp_ages", ages);
        }
        std::lock_guard guard(tabletLock);
        tabletSeen = seen;
    }

    // The tablet left a connected call's room, or the room went (a restarted server): its hang-up. A server that
    // cannot be reached says nothing of the tablet: the app, which loses the server too, ends the call itself.
    void watchRooms()
    {
        QSet<QString> tabletSeenIn;
        std::unique_lock wait(watchLock);
        while (!stopping) {
            watchWake.wait_for(wait, std::chrono::milliseconds(300));
            if (stopping)
                break;
            wait.unlock();
            QList<QVariantMap> connected;
            {
                std::lock_guard guard(b.stateLock);
                connected = b.db.rows(QStringLiteral("SELECT * FROM videochats WHERE status = 'connected'"));
            }
            QSet<QString> live;
            for (const QVariantMap &c : connected) {
                const QString chatId = c.value("chat_id").toString();
                const qint64 caller = c.value("caller_id").toLongLong();
                const qint64 callee = c.value("callee_id").toLongLong();
                if (!isTablet(caller) && !isTablet(callee))
                    continue;
                live.insert(chatId);
                bool reached = false;
                const auto names = rooms->participants(c.value("room").toString(), &reached);
                if (!reached)
                    continue;
                if (names && names->contains(tabletName)) {
                    tabletSeenIn.insert(chatId);
                    continue;
                }
                if (!tabletSeenIn.contains(chatId))
                    continue;
                std::lock_guard guard(b.stateLock);
                const auto now = chat(chatId);
                if (now && now->value("status").toString() == QLatin1String("connected"))
                    hangUp(*now, isTablet(caller) ? caller : callee, QStringLiteral("hangup"));
            }
            tabletSeenIn.intersect(live);
            wait.lock();
        }
    }

    // Stores of an earlier run kept the participants' tokens and the link's token in clear.
    void forgetStoredTokens()
    {
        bool old = false;
        for (const QVariantMap &column : b.db.rows(QStringLiteral("PRAGMA table_info(videochats)")))
            old = old || column.value("name").toString() == QLatin1String("caller_token");
        if (!old)
            return;
        b.db.exec(QStringLiteral("ALTER TABLE videochats DROP COLUMN caller_token"));
        b.db.exec(QStringLiteral("ALTER TABLE videochats DROP COLUMN callee_token"));
        b.db.exec(QStringLiteral("ALTER TABLE videochats DROP COLUMN link_token"));
        b.db.exec(QStringLiteral("ALTER TABLE videochats ADD COLUMN link_hash TEXT"));
    }

    void startMedia()
    {
        if (b.options.mediaUrl.isEmpty())
            return;
        rooms = std::make_unique<DevJanus::VideochatRooms>(QUrl(b.options.mediaUrl), b.options.mediaAdminKey,
                                                           b.options.roomSecretMade);
        if (QCoreApplication::instance()) {
            mainThread = new QObject;
            tabletVideoClient();
            auto *poll = new QTimer(mainThread);
            QObject::connect(poll, &QTimer::timeout, mainThread, [this] { noteTablet(); });
            poll->start(100);
        }
        watcher = std::thread([this] { watchRooms(); });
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
            const auto chat = create(c.userId, target);
            if (!chat)
                return Reply::code(Code::problemWithVideochatService);
            QJsonObject callee = identity(*chat, target);
            callee.insert(QStringLiteral("chat_from"), b.plainUserJson(c.userId));
            pushCall(target, QStringLiteral("videochat_new"), callee);
            QJsonObject reply = identity(*chat, c.userId);
            reply.insert(QStringLiteral("target_user"), b.userJson(target));
            reply.insert(QStringLiteral("request_feedback"),
                         b.db.meta(QStringLiteral("videochat_request_feedback")) == QLatin1String("1"));
            Reply answer = Reply::ok(reply);
            // The tablet rings once the caller has its answer, as it would through a push service; its ringing
            // work shares this process with a caller in it (tests, benchmarks) and would be queued ahead of the reply.
            if (isTablet(target))
                answer.whenSent = [this, chatId = chat->value("chat_id").toString()] {
                    onMain([this, chatId] { ringTablet(chatId); });
                };
            return answer;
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
            const QString token = c.text(QStringLiteral("token"));
            const auto found =
                token.isEmpty()
                    ? std::nullopt
                    : b.db.row(QStringLiteral("SELECT * FROM videochats WHERE link_hash = ?"), {linkHash(token)});
            if (!found)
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
            bool consent = true;
            {
                std::lock_guard guard(tabletLock);
                consent = recordingConsent;
            }
            const QString chatId = found->value("chat_id").toString();
            // With consent the media server records the call until its room goes.
            if (consent && rooms && rooms->room(chatId)) {
                QString error;
                if (!rooms->record(chatId, &error)) {
                    qWarning("The call's recording did not start: %s", qPrintable(error));
                    return Reply::code(Code::problemWithVideochatService);
                }
            }
            // The tablet is asked for its consent; the request and its answer reach the other participant as the
            // recording's status.
            if (rooms
                && (isTablet(found->value("caller_id").toLongLong())
                    || isTablet(found->value("callee_id").toLongLong())))
                onMain([this, chatId, consent] {
                    if (!tablet || tabletChat != chatId)
                        return;
                    const QString status = QStringLiteral("{\"status\":\"%1\"}");
                    tablet->signal(QStringLiteral("archive_status"), status.arg(QStringLiteral("requested")));
                    tablet->signal(QStringLiteral("archive_status"),
                                   status.arg(consent ? QStringLiteral("started") : QStringLiteral("rejected")));
                });
            if (consent)
                b.db.exec(QStringLiteral("UPDATE videochats SET archiving = 1 WHERE chat_id = ?"), {chatId});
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
                return handle(c.json());
            });
        };
        control("/_control/videochat_call", [this](const QJsonObject &body) {
            const qint64 from = body.value(QStringLiteral("from")).toInteger(Demo::tabletUserId);
            const qint64 to = body.value(QStringLiteral("to")).toInteger(Demo::relativeId);
            if (!b.familyOf(from).contains(to))
                return Reply::code(Result::requiredParameter, 400);
            QString link;
            const auto chat = create(from, to, &link);
            if (!chat)
                return Reply::code(Code::problemWithVideochatService, 503);
            QJsonObject data = identity(*chat, to);
            data.insert(QStringLiteral("chat_from"), b.plainUserJson(from));
            pushCall(to, QStringLiteral("videochat_new"), data);
            // The tablet that places a call is in its room at once.
            if (rooms && isTablet(from))
                onMain([this, chatId = chat->value("chat_id").toString(), room = chat->value("room").toString(),
                        token = media.value(chat->value("chat_id").toString()).tokens.value(from)] {
                    tabletJoins(chatId, room, token);
                });
            return Reply::ok({{"chat_id", chat->value("chat_id").toString()}, {"link_token", link}});
        });
        control("/_control/videochat_repush", [this](const QJsonObject &body) {
            const auto found = chat(body.value(QStringLiteral("chat_id")).toString());
            if (!found || !isLive(*found))
                return Reply::code(Result::requiredParameter, 400);
            const qint64 to = found->value("callee_id").toLongLong();
            QJsonObject data = identity(*found, to);
            data.insert(QStringLiteral("chat_from"), b.plainUserJson(found->value("caller_id").toLongLong()));
            pushCall(to, QStringLiteral("videochat_new"), data);
            return Reply::ok();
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
        control("/_control/tablet_script", [this](const QJsonObject &body) {
            const QString mode = body.value(QStringLiteral("mode")).toString(QStringLiteral("answer"));
            const int after = body.value(QStringLiteral("after_ms")).toInt(2000);
            static const QStringList modes{QStringLiteral("answer"), QStringLiteral("busy"),
                                           QStringLiteral("no_answer"), QStringLiteral("never")};
            if (!modes.contains(mode) || after < 0)
                return Reply::code(Result::requiredParameter, 400);
            std::lock_guard guard(tabletLock);
            script = {mode, after};
            return Reply::ok();
        });
        control("/_control/tablet_video", [this](const QJsonObject &body) {
            onMain([this, on = body.value(QStringLiteral("on")).toBool(true)] {
                if (tablet)
                    tablet->setVideo(on);
            });
            return Reply::ok();
        });
        control("/_control/tablet_games", [this](const QJsonObject &body) {
            onMain([this, games = body.value(QStringLiteral("games")).toString()] {
                if (tablet)
                    tablet->signal(QStringLiteral("play_together_enabled_games"), games);
            });
            return Reply::ok();
        });
        control("/_control/tablet_play", [this](const QJsonObject &body) {
            const QString answer = body.value(QStringLiteral("answer")).toString();
            static const QStringList answers{QStringLiteral("accept"), QStringLiteral("decline"),
                                             QStringLiteral("wait")};
            if (!answers.contains(answer))
                return Reply::code(Result::requiredParameter, 400);
            std::lock_guard guard(tabletLock);
            playAnswer = answer;
            return Reply::ok();
        });
        control("/_control/tablet_play_offer", [this](const QJsonObject &body) {
            const QString game = body.value(QStringLiteral("game")).toString(QStringLiteral("chess"));
            static const QStringList games{QStringLiteral("checkers"), QStringLiteral("chess"),
                                           QStringLiteral("yahtzy")};
            std::optional<QVariantMap> call;
            for (const QVariantMap &c :
                 b.db.rows(QStringLiteral("SELECT * FROM videochats WHERE status = 'connected' ORDER BY created DESC")))
                if (!call
                    && (isTablet(c.value("caller_id").toLongLong()) || isTablet(c.value("callee_id").toLongLong())))
                    call = c;
            if (!games.contains(game) || !call)
                return Reply::code(Result::requiredParameter, 400);
            const auto [tabletUser, other] = tabletAndOther(*call);
            const QString room = b.newGameRoom(game, tabletUser, other, true, std::nullopt);
            onMain([this, room] {
                tabletGameRoom = room;
                if (tablet)
                    tablet->signal(QStringLiteral("play_together_invite"), room);
            });
            return Reply::ok({{"room", room}});
        });
        control("/_control/tablet_play_end", [this](const QJsonObject &body) {
            onMain([this, asked = body.value(QStringLiteral("room")).toString()] {
                const QString room = asked.isEmpty() ? tabletGameRoom : asked;
                if (room.isEmpty())
                    return;
                {
                    std::lock_guard guard(b.stateLock);
                    b.db.exec(QStringLiteral("UPDATE game_rooms SET ended = 1 WHERE key = ?"), {room});
                }
                if (tablet)
                    tablet->signal(QStringLiteral("play_together_room_ended"), room);
            });
            return Reply::ok();
        });
        control("/_control/tablet_recording", [this](const QJsonObject &body) {
            std::lock_guard guard(tabletLock);
            recordingConsent = body.value(QStringLiteral("consent")).toBool(true);
            return Reply::ok();
        });
        control("/_control/tablet_stamps", [this](const QJsonObject &body) {
            onMain([this, on = body.value(QStringLiteral("on")).toBool(true)] {
                watchStamps = on;
                if (tablet)
                    tablet->watchStamps(on);
            });
            return Reply::ok();
        });
        control("/_control/tablet_vanish", [this](const QJsonObject &) {
            onMain([this] {
                if (tablet)
                    tablet->vanish();
            });
            return Reply::ok();
        });
        control("/_control/tablet", [this](const QJsonObject &) {
            std::lock_guard guard(tabletLock);
            tabletAsked = Platform::DateFormatEnvironment::monotonic();
            return Reply::ok(tabletSeen);
        });
    }
};

void Server::Impl::addVideochatRoutes()
{
    // The handlers hold the routes object; the server keeps it as long as it serves them.
    auto routes = std::make_shared<VideochatRoutes>(*this);
    routes->forgetStoredTokens();
    routes->startMedia();
    routes->add();
    if (options.testControl)
        routes->addControl();
    videochatRoutes = routes;
    stopBackgroundWork = [weak = std::weak_ptr<VideochatRoutes>(routes)] {
        if (const auto alive = weak.lock())
            alive->stopWatching();
    };
}

} // namespace DevBackend
