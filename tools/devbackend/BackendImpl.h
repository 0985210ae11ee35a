#pragma once

#include "tools/devbackend/BackendDb.h"
#include "tools/devbackend/DevBackend.h"
#include "tools/devbackend/PushHub.h"

#include <httplib.h>

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace DevBackend {

// Result codes every family shares.
namespace Result {
inline constexpr int success = 1000;
inline constexpr int notAuthorized = 1001;
inline constexpr int incorrectAuthorization = 1002;
inline constexpr int requiredParameter = 1010;
inline constexpr int invalidClient = 1030;
} // namespace Result

// One incoming call as the handlers see it.
struct Call {
    const httplib::Request *http = nullptr;
    QString path;
    // Form body fields, then query fields for those the body lacks.
    QHash<QString, QString> fields;
    // The raw body (the control interface takes JSON).
    QByteArray body;
    QString sessionToken;
    // The session's user for calls that need one.
    qint64 userId = 0;

    bool has(const QString &key) const { return fields.contains(key); }
    QString text(const QString &key) const { return fields.value(key); }
    std::optional<qint64> integer(const QString &key) const;
    // 1/0/true/false; none for anything else.
    std::optional<bool> flag(const QString &key) const;
    // The raw body as a JSON object; empty when it is none.
    QJsonObject json() const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Served as the body, with byte ranges for players.
    QString filePath;
    // A redirect's target.
    QByteArray location = {};
    // Runs once the reply has gone out (or its connection has), as a server that answers before it pushes to others.
    std::function<void()> whenSent = {};

    // `result` 1000 with the members.
    static Reply ok(QJsonObject members = {});
    static Reply code(int result, int status = 200);
};

// Who may make a call, read from x-auth-session.
enum class Auth {
    // A live login session, else 1001.
    user,
    // As user, but an empty header passes without a user (calls the logged-out app makes).
    userOrEmpty,
    // A device-session token with a valid proof, else 1002.
    device,
    // /device/register: a login session when the header carries one, else a device token.
    userOrDevice,
    // No header: crash and log reports, push receipts, uploads and renditions (which carry their own token).
    none,
};

struct Route {
    Auth auth = Auth::user;
    std::function<Reply(Call &)> handle;
};

enum class Hold { none, arrival, reply };

// Faults the control interface arms for the next calls to a path.
struct Fault {
    int remaining = 0;
    int status = 200;
    std::optional<int> result;
    std::optional<QByteArray> body;
    int delayMs = 0;
    // The wait comes after the call has been handled, before its reply goes out (a slow network, not a slow server).
    bool delayReply = false;
    // Uploads only: the connection is cut after this many body bytes.
    std::optional<qint64> cutAfterBytes;
    // The call is handled in full, then the connection is cut before the reply goes out.
    bool cutReply = false;
    // Held calls wait until their path is released (or the server stops): on arrival, before the backend handles
    // them (a slow server), or once handled in full, before their reply goes out (a slow network).
    Hold hold = Hold::none;
    // The path the hold was armed for and the releases it had seen then: a release given after the hold was armed
    // lets the call go, whether the call came before the release or after it.
    QString heldPath;
    quint64 releasesBefore = 0;
    // The call is handled in full, then this reply goes out in place of its own (a proxy's answer).
    std::optional<std::pair<int, QByteArray>> replacedReply;
};

struct Server::Impl {
    explicit Impl(Options options);

    Options options;
    QDir data;
    Db db;
    httplib::Server http;
    std::thread thread;
    int port = 0;
    PushHub push;

    // Held while a handler reads or writes the state, so that each call sees and leaves it whole.
    std::recursive_mutex stateLock;
    QHash<QString, Route> routes;

    std::mutex faultsLock;
    QHash<QString, QList<Fault>> faults;

    // Held calls wait for a release of their path: each release lets go of those whose hold was armed before it.
    std::mutex holdLock;
    std::condition_variable holdReleased;
    QHash<QString, quint64> releases;
    bool stopping = false;
    // Makes the fault hold its call at `at` until the next release of the path.
    void holdUntilReleased(Fault &fault, const QString &path, Hold at);
    // Waits when the fault holds its call at `at`; the caller holds no lock.
    void waitIfHeld(const std::optional<Fault> &fault, Hold at);

    std::mutex requestLogLock;
    QJsonArray requestLog;

    std::mutex renditionLock;

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    void route(const QString &path, Auth auth, std::function<Reply(Call &)> handle);

    // HTTP plumbing (Backend.cpp)
    void handle(const httplib::Request &in, httplib::Response &out, const httplib::ContentReader *reader);
    std::optional<Fault> takeFault(const QString &path);
    void logRequest(const Call &call);
    bool checkDeviceToken(const QString &token) const;
    std::optional<qint64> sessionUser(const QString &token);
    void streamPush(const httplib::Request &in, httplib::Response &out);
    void serveRendition(const httplib::Request &in, httplib::Response &out);
    void acceptUpload(const httplib::Request &in, httplib::Response &out, const httplib::ContentReader &reader);

    // Shared model helpers (Model.cpp)
    QJsonObject userJson(qint64 id);
    // The user with the keys of the plain decoder, for objects inside push and notification data.
    QJsonObject plainUserJson(qint64 id);
    QJsonArray usersJson(const QList<qint64> &ids);
    std::optional<QJsonObject> mediaJson(qint64 mediaId);
    QJsonObject postJson(const QVariantMap &post, int commentLimit, QList<qint64> *userIds);
    QJsonObject commentJson(const QVariantMap &comment);
    QString newSession(qint64 userId, const QString &client);
    QString newLoginToken(qint64 userId);
    QList<qint64> familyOf(qint64 userId);
    qint64 now() const;
    // A post time after every other post's, so that paging cursors never tie.
    qint64 nextPostTime();

    // Stores a notification for the user and pushes it to the user's devices; returns its id.
    qint64 notify(qint64 userId, const QString &subject, const QString &text, const QJsonObject &data,
                  const QString &uri = {});
    // Sends a payload to every device of the user that reported a token for the channel; the number of tokens.
    int pushToUser(qint64 userId, const QString &channel, const QJsonObject &payload);
    // What a new post and a new comment tell the family.
    void announcePost(qint64 postId);
    void announceComment(qint64 commentId);
    // A relative who signed up from an invitation: the family's contacts refresh and a notice names the newcomer.
    void announceNewRelative(qint64 userId);
    // Creates a media item from bytes: the file gets a name the backend chooses.
    std::optional<qint64> storeMedia(qint64 ownerId, const QString &mime, const QByteArray &bytes,
                                     const QString &description = {});
    QString mediaPath(const QVariantMap &media) const;

    // Games (GameRoutes.cpp): a room as the user sees it, an invitation to it, a new room, the games session's user.
    QJsonObject gameRoomJson(const QVariantMap &room, qint64 forUser);
    QJsonObject gameInviteJson(const QVariantMap &room);
    QString newGameRoom(const QString &game, qint64 hostId, qint64 guestId, bool videocall,
                        std::optional<qint64> inviteExpires);
    std::optional<qint64> gamesSessionUser(const QString &token);

    // Families (one file each)
    void addAccountRoutes();
    void addFeedRoutes();
    void addMediaRoutes();
    void addNotificationRoutes();
    void addConnectRoutes();
    void addUsageRoutes();
    void addUserRoutes();
    void addGameRoutes();
    void addSettingsRoutes();
    void addAdminTestPages(const QString &base);
    void addControlRoutes();
    void addVideochatRoutes();
    std::shared_ptr<void> videochatRoutes;
    // Ends the threads that routes run beside the server's own, before the database closes.
    std::function<void()> stopBackgroundWork;
};

} // namespace DevBackend
