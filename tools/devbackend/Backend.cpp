#include "tools/devbackend/BackendImpl.h"
#include "tools/devbackend/MediaTools.h"
#include "tools/devbackend/Seed.h"
#include "tools/devbackend/Wire.h"

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Shared/EnvConfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>

namespace DevBackend {

namespace {

// Where a multipart request's content type is kept while httplib reads the body.
const char *const uploadTypeHeader = "X-Devbackend-Multipart-Type";

// Request bodies larger than this are refused; media for development is far smaller.
constexpr std::size_t bodyLimit = 256u * 1024u * 1024u;

void write(httplib::Response &out, const Reply &reply)
{
    out.status = reply.status;
    if (!reply.filePath.isEmpty()) {
        QFile file(reply.filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            out.status = 500;
            out.set_content(Wire::json({{"result", 0}}).toStdString(), "application/json");
            return;
        }
        const QByteArray bytes = file.readAll();
        // httplib answers Range requests from the content (206 when the status is left to it), which video players
        // need.
        if (reply.status == 200)
            out.status = -1;
        out.set_content(bytes.constData(), static_cast<std::size_t>(bytes.size()), reply.contentType.toStdString());
        return;
    }
    if (!reply.location.isEmpty())
        out.set_header("Location", reply.location.toStdString());
    if (!reply.whenSent) {
        out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
        return;
    }
    // The provider's releaser runs as httplib lets go of the reply, once it has been written.
    const QByteArray body = reply.body;
    out.set_content_provider(
        static_cast<std::size_t>(body.size()), reply.contentType.toStdString(),
        [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            return sink.write(body.constData() + offset, length);
        },
        [whenSent = reply.whenSent](bool) { whenSent(); });
}

// httplib compresses a reply with brotli at its slowest setting whenever the client accepts it, and Qt accepts it:
// 7-22 ms for a reply of a kilobyte, more than the whole rest of a call's initiate. The reply is gzipped instead
// (well under a millisecond) when the client takes that too, and goes as it is otherwise.
void offerNoBrotli(httplib::Headers &headers)
{
    const auto found = headers.find("Accept-Encoding");
    if (found == headers.end())
        return;
    QStringList kept;
    for (const QString &each : QString::fromStdString(found->second).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = each.section(QLatin1Char(';'), 0, 0).trimmed();
        if (name.compare(QLatin1String("br"), Qt::CaseInsensitive) != 0)
            kept.append(each.trimmed());
    }
    headers.erase(found);
    if (!kept.isEmpty())
        headers.emplace("Accept-Encoding", kept.join(QStringLiteral(", ")).toStdString());
}

// Cuts the connection a request came on, as a network failure mid-upload would. httplib does not hand out its
// socket, so it is found among the process's sockets by its two ends.
void cutConnection(const httplib::Request &in, int localPort)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent *entry = readdir(dir)) {
        const int fd = atoi(entry->d_name);
        if (fd <= 2)
            continue;
        sockaddr_in local{}, peer{};
        socklen_t localLength = sizeof(local), peerLength = sizeof(peer);
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0 || local.sin_family != AF_INET)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0)
            continue;
        if (ntohs(local.sin_port) == localPort && ntohs(peer.sin_port) == in.remote_port)
            shutdown(fd, SHUT_RDWR);
    }
    closedir(dir);
}

// The reply a "fail" fault puts in place of the real one; none for delays and cuts.
std::optional<Reply> faultReply(const std::optional<Fault> &fault)
{
    if (!fault || (!fault->result && !fault->body && fault->status == 200))
        return std::nullopt;
    Reply reply;
    reply.status = fault->status;
    reply.body = fault->body ? *fault->body : Wire::json({{"result", fault->result.value_or(0)}});
    return reply;
}

} // namespace

std::optional<qint64> Call::integer(const QString &key) const
{
    bool ok = false;
    const qint64 v = fields.value(key).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QJsonObject Call::json() const
{
    return QJsonDocument::fromJson(body).object();
}

std::optional<bool> Call::flag(const QString &key) const
{
    const QString v = fields.value(key).trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false"))
        return false;
    return std::nullopt;
}

Reply Reply::ok(QJsonObject members)
{
    members.insert(QStringLiteral("result"), Result::success);
    Reply reply;
    reply.body = Wire::json(members);
    return reply;
}

Reply Reply::code(int result, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = Wire::json({{"result", result}});
    return reply;
}

Server::Impl::Impl(Options opts)
    : options(std::move(opts))
    , data(options.dataDir)
    , db(QDir(options.dataDir).filePath(QStringLiteral("devbackend.sqlite")))
{
    if (!options.clock)
        options.clock = &Platform::DateFormatEnvironment::now;
}

void Server::Impl::route(const QString &path, Auth auth, std::function<Reply(Call &)> handle)
{
    routes.insert(path, Route{auth, std::move(handle)});
}

std::optional<Fault> Server::Impl::takeFault(const QString &path)
{
    std::lock_guard guard(faultsLock);
    for (const QString &key :
         {path, path.startsWith(QLatin1String("/media/upload/")) ? QStringLiteral("/media/upload") : QString()}) {
        auto it = faults.find(key);
        if (key.isEmpty() || it == faults.end() || it->isEmpty())
            continue;
        Fault fault = it->first();
        if (--it->first().remaining <= 0)
            it->removeFirst();
        return fault;
    }
    return std::nullopt;
}

void Server::Impl::logRequest(const Call &call)
{
    if (call.path.startsWith(QLatin1String("/_control/")))
        return;
    QJsonObject fields;
    for (auto it = call.fields.cbegin(); it != call.fields.cend(); ++it) {
        // Tests read this log back; secrets stay out of it.
        static const QStringList secret = {QStringLiteral("password"),    QStringLiteral("session"),
                                           QStringLiteral("old_session"), QStringLiteral("token"),
                                           QStringLiteral("code"),        QStringLiteral("code_verifier")};
        fields.insert(it.key(), secret.contains(it.key()) ? QStringLiteral("<hidden>") : it.value());
    }
    QJsonObject entry{{"method", QString::fromStdString(call.http->method)},
                      {"path", call.path},
                      {"fields", fields},
                      {"has_session", !call.sessionToken.isEmpty()},
                      {"user_id", call.userId},
                      {"received", Wire::apiDate(now())}};
    std::lock_guard guard(requestLogLock);
    requestLog.append(entry);
    while (requestLog.size() > 2000)
        requestLog.removeFirst();
}

bool Server::Impl::checkDeviceToken(const QString &token) const
{
    // "#d4_talvik_<identifier>_<seconds>_<nonce>_<proof>"; the identifier is a UUID or empty, so the other parts
    // are read from the right.
    static const QString prefix = QStringLiteral("#d4_talvik_");
    if (!token.startsWith(prefix) || token.size() > 512)
        return false;
    QStringList parts = token.mid(prefix.size()).split(QLatin1Char('_'));
    if (parts.size() != 4)
        return false;
    const QString &identifier = parts[0];
    const QString &seconds = parts[1];
    const QString &nonce = parts[2];
    const QString &proof = parts[3];
    bool ok = false;
    seconds.toLongLong(&ok);
    if (!ok || nonce.size() != 32)
        return false;
    const QByteArray input = EnvConfig::deviceSessionLabel() + seconds.toLatin1() + identifier.toUtf8() + "talvik"
                             + nonce.toUtf8() + EnvConfig::deviceSessionConstant();
    return QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex() == proof.toLatin1();
}

std::optional<qint64> Server::Impl::sessionUser(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QVariant user = db.value(
        QStringLiteral("SELECT user_id FROM sessions WHERE token = ? AND ended = 0 AND client = 'talvik'"), {token});
    if (!user.isValid())
        return std::nullopt;
    return user.toLongLong();
}

void Server::Impl::handle(const httplib::Request &in, httplib::Response &out, const httplib::ContentReader *reader)
{
    Call call;
    call.http = &in;
    call.path = QString::fromStdString(in.path);

    std::string body;
    if (reader) {
        bool tooLarge = false;
        (*reader)([&](const char *bytes, std::size_t length) {
            if (body.size() + length > bodyLimit) {
                tooLarge = true;
                return false;
            }
            body.append(bytes, length);
            return true;
        });
        if (tooLarge) {
            write(out, Reply::code(Result::requiredParameter, 413));
            return;
        }
    } else {
        body = in.body;
    }
    call.body = QByteArray::fromStdString(body);
    // Forms are read whatever the content type says: some callers post a form without naming it.
    if (!in.has_header(uploadTypeHeader))
        call.fields = Wire::parseForm(body);
    for (const auto &[name, value] : in.params) {
        const QString key = QString::fromStdString(name);
        if (!call.fields.contains(key))
            call.fields.insert(key, QString::fromStdString(value));
    }
    call.sessionToken = QString::fromStdString(in.get_header_value("x-auth-session")).trimmed();

    const std::optional<Fault> fault = takeFault(call.path);
    if (fault && fault->delayMs > 0 && !fault->delayReply)
        QThread::msleep(static_cast<unsigned long>(fault->delayMs));
    waitIfHeld(fault, Hold::arrival);

    auto found = routes.constFind(call.path);
    if (found == routes.constEnd()) {
        Reply reply = Reply::code(0, 404);
        logRequest(call);
        write(out, reply);
        return;
    }
    const Route &route = *found;

    std::unique_lock guard(stateLock);
    Reply reply;
    bool authorized = true;
    const bool deviceToken = call.sessionToken.startsWith(QLatin1String("#d4_"));
    switch (route.auth) {
    case Auth::none:
        break;
    case Auth::device:
        authorized = checkDeviceToken(call.sessionToken);
        if (!authorized)
            reply = Reply::code(Result::incorrectAuthorization);
        break;
    case Auth::userOrDevice:
        if (deviceToken) {
            authorized = checkDeviceToken(call.sessionToken);
            if (!authorized)
                reply = Reply::code(Result::incorrectAuthorization);
            break;
        }
        [[fallthrough]];
    case Auth::user:
    case Auth::userOrEmpty:
        if (route.auth == Auth::userOrEmpty && call.sessionToken.isEmpty())
            break;
        if (const auto user = sessionUser(call.sessionToken)) {
            call.userId = *user;
        } else {
            authorized = false;
            reply = Reply::code(Result::notAuthorized);
        }
        break;
    }
    logRequest(call);

    if (const std::optional<Reply> failed = faultReply(fault)) {
        guard.unlock();
        waitIfHeld(fault, Hold::reply);
        write(out, *failed);
        return;
    }
    if (authorized) {
        try {
            reply = route.handle(call);
        } catch (const std::exception &e) {
            qWarning("devbackend: %s failed: %s", qPrintable(call.path), e.what());
            reply = Reply::code(0, 500);
        }
    }
    if (fault && fault->cutReply) {
        cutConnection(in, port);
        return;
    }
    if (fault && fault->replacedReply)
        reply = Reply{fault->replacedReply->first, fault->replacedReply->second, "text/html", {}};
    if (fault && fault->delayReply && fault->delayMs > 0) {
        // Other calls go on meanwhile.
        guard.unlock();
        QThread::msleep(static_cast<unsigned long>(fault->delayMs));
    }
    if (fault && fault->hold == Hold::reply && guard.owns_lock())
        guard.unlock();
    waitIfHeld(fault, Hold::reply);
    write(out, reply);
}

void Server::Impl::waitIfHeld(const std::optional<Fault> &fault, Hold at)
{
    if (!fault || fault->hold != at)
        return;
    std::unique_lock lock(holdLock);
    // A test that forgets to release does not hold the server for ever.
    holdReleased.wait_for(lock, std::chrono::minutes(2),
                          [&] { return stopping || releases.value(fault->heldPath) != fault->releasesBefore; });
}

void Server::Impl::streamPush(const httplib::Request &in, httplib::Response &out)
{
    const QString token = QString::fromStdString(in.get_param_value("token")).trimmed();
    if (token.isEmpty() || token.size() > 512) {
        write(out, Reply::code(Result::requiredParameter, 400));
        return;
    }
    auto started = std::make_shared<bool>(false);
    auto quiet = std::make_shared<QElapsedTimer>();
    quiet->start();
    out.set_header("Cache-Control", "no-cache");
    out.set_chunked_content_provider(
        "text/event-stream", [this, token, started, quiet](std::size_t, httplib::DataSink &sink) {
            auto send = [&](const QByteArray &text) {
                quiet->restart();
                return sink.write(text.constData(), static_cast<std::size_t>(text.size()));
            };
            if (!*started) {
                *started = true;
                return send(": connected\n\n");
            }
            if (push.isClosed()) {
                sink.done();
                return true;
            }
            if (const std::optional<PushHub::Event> event = push.next(token, 500)) {
                return send("id: " + QByteArray::number(event->id) + "\nevent: " + event->channel.toUtf8()
                            + "\ndata: " + event->payload + "\n\n");
            }
            if (quiet->elapsed() >= 15000)
                return send(": keep-alive\n\n");
            return sink.is_writable();
        });
}

void Server::Impl::serveRendition(const httplib::Request &in, httplib::Response &out)
{
    const QString session = QString::fromStdString(in.get_param_value("session"));
    const QString mediaKey = QString::fromStdString(in.get_param_value("media_key"));
    const QString size = QString::fromStdString(in.get_param_value("size"));
    Call call;
    call.http = &in;
    call.path = QString::fromStdString(in.path);
    call.fields = {
        {QStringLiteral("media_key"), mediaKey}, {QStringLiteral("size"), size}, {QStringLiteral("session"), session}};
    const std::optional<Fault> fault = takeFault(call.path);
    if (fault && fault->delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(fault->delayMs));
    waitIfHeld(fault, Hold::arrival);
    std::optional<QVariantMap> media;
    {
        std::unique_lock guard(stateLock);
        call.userId = sessionUser(session).value_or(0);
        logRequest(call);
        if (const std::optional<Reply> failed = faultReply(fault)) {
            guard.unlock();
            waitIfHeld(fault, Hold::reply);
            write(out, *failed);
            return;
        }
        if (!call.userId) {
            write(out, Reply::code(Result::notAuthorized, 403));
            return;
        }
        media = db.row(QStringLiteral("SELECT * FROM media WHERE media_key = ?"), {mediaKey});
    }
    if (!media) {
        write(out, Reply::code(0, 404));
        return;
    }
    const std::optional<MediaTools::RenditionKind> kind =
        MediaTools::renditionKind(size, media->value("type").toString());
    if (!kind) {
        write(out, Reply::code(Result::requiredParameter, 400));
        return;
    }
    QString file;
    {
        std::lock_guard guard(renditionLock);
        file = MediaTools::rendition(
            mediaPath(*media), media->value("type").toString(),
            data.filePath(QStringLiteral("renditions/%1").arg(media->value("id").toLongLong())), size, options.ffmpeg);
    }
    if (file.isEmpty()) {
        write(out, Reply::code(0, 500));
        return;
    }
    Reply reply;
    reply.filePath = file;
    reply.contentType = kind->mime.toUtf8();
    waitIfHeld(fault, Hold::reply);
    write(out, reply);
}

void Server::Impl::acceptUpload(const httplib::Request &in, httplib::Response &out,
                                const httplib::ContentReader &reader)
{
    const QString path = QString::fromStdString(in.path);
    const QString uploadToken = path.mid(QStringLiteral("/media/upload/").size());
    const std::optional<Fault> fault = takeFault(path);
    if (fault && fault->delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(fault->delayMs));
    waitIfHeld(fault, Hold::arrival);

    QByteArray body;
    bool cut = false;
    reader([&](const char *bytes, std::size_t length) {
        if (fault && fault->cutAfterBytes && body.size() + qint64(length) >= *fault->cutAfterBytes) {
            body.append(bytes, static_cast<qsizetype>(*fault->cutAfterBytes - body.size()));
            cut = true;
            return false;
        }
        if (static_cast<std::size_t>(body.size()) + length > bodyLimit)
            return false;
        body.append(bytes, static_cast<qsizetype>(length));
        return true;
    });
    if (cut) {
        cutConnection(in, port);
        return;
    }

    Call call;
    call.http = &in;
    call.path = QStringLiteral("/media/upload");
    std::unique_lock guard(stateLock);
    // Other calls go on while a reply is held.
    const auto answer = [&](const Reply &reply) {
        guard.unlock();
        waitIfHeld(fault, Hold::reply);
        write(out, reply);
    };
    const std::optional<QList<Wire::MultipartPart>> parts =
        Wire::parseMultipart(body, QString::fromStdString(in.get_header_value(uploadTypeHeader)));
    const Wire::MultipartPart *dataPart = nullptr;
    if (parts) {
        for (const Wire::MultipartPart &part : *parts) {
            if (part.name == QLatin1String("data"))
                dataPart = &part;
            else
                call.fields.insert(part.name, QString::fromUtf8(part.data));
        }
    }
    call.sessionToken = call.text(QStringLiteral("session"));
    const std::optional<qint64> user = sessionUser(call.sessionToken);
    call.userId = user.value_or(0);
    logRequest(call);

    if (const std::optional<Reply> failed = faultReply(fault)) {
        answer(*failed);
        return;
    }
    // The client reads only `media` from this reply, so every refusal is a reply without it.
    if (!parts || !dataPart) {
        answer(Reply::code(Result::requiredParameter, 400));
        return;
    }
    if (!user) {
        answer(Reply::code(Result::notAuthorized, 403));
        return;
    }
    const std::optional<QVariantMap> upload =
        db.row(QStringLiteral("SELECT * FROM uploads WHERE token = ?"), {uploadToken});
    if (!upload || upload->value("user_id").toLongLong() != *user || !upload->value("media_id").isNull()) {
        answer(Reply::code(Result::requiredParameter, 404));
        return;
    }
    const QString declared = dataPart->contentType.toLower();
    QString mime;
    if (declared.startsWith(QLatin1String("image/")))
        mime = QStringLiteral("image/jpeg");
    else if (declared.startsWith(QLatin1String("video/")))
        mime = QStringLiteral("video/mp4");
    else if (declared.startsWith(QLatin1String("audio/")))
        mime = QStringLiteral("audio/mp3");
    if (mime.isEmpty()) {
        answer(Reply::code(Result::requiredParameter, 415));
        return;
    }
    const std::optional<qint64> mediaId =
        storeMedia(*user, mime, dataPart->data, call.text(QStringLiteral("description")));
    if (!mediaId) {
        answer(Reply::code(0, 500));
        return;
    }
    db.exec(QStringLiteral("UPDATE uploads SET media_id = ? WHERE token = ?"), {*mediaId, uploadToken});
    answer(Reply::ok({{"media", *mediaJson(*mediaId)}}));
}

Server::Server(Options options)
    : impl(std::make_unique<Impl>(std::move(options)))
{
}

Server::~Server()
{
    stop();
}

bool Server::start(QString *error)
{
    // httplib gives a bound port back only when a listen ends: a start that fails once it holds the port listens
    // for a moment, so that stop() lets the port go.
    bool bound = false;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        if (bound && !impl->thread.joinable()) {
            impl->thread = std::thread([self = impl.get()] { self->http.listen_after_bind(); });
            while (!impl->http.is_running())
                std::this_thread::yield();
            stop();
        }
        return false;
    };
    if (impl->options.dataDir.isEmpty())
        return fail(QStringLiteral("no data folder"));

    httplib::Server &http = impl->http;
    // The port is this backend's alone: httplib's default lets a second server listen beside the first, and the
    // two would split the app's connections between two different families. Only a restart may take the port
    // while the last run's connections linger.
    http.set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Loopback only: this server holds a family's demo data and test controls. The port is taken before the state
    // is touched, so that a second backend given the same port and folder leaves the first one's state alone.
    if (impl->options.port == 0) {
        impl->port = http.bind_to_any_port("127.0.0.1");
        if (impl->port <= 0)
            return fail(QStringLiteral("cannot listen on 127.0.0.1"));
    } else {
        errno = 0;
        if (!http.bind_to_port("127.0.0.1", impl->options.port)) {
            if (errno == EADDRINUSE)
                return fail(QStringLiteral("port %1 on 127.0.0.1 is in use (is another talvik-devbackend running?)")
                                .arg(impl->options.port));
            return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(impl->options.port));
        }
        impl->port = impl->options.port;
    }
    bound = true;
    if (impl->options.reset)
        Seed::clear(impl->data);
    const bool madeHere = !impl->data.exists();
    if (!impl->data.mkpath(QStringLiteral(".")) || !impl->data.mkpath(QStringLiteral("media"))
        || !impl->data.mkpath(QStringLiteral("renditions")))
        return fail(QStringLiteral("cannot create the data folder %1").arg(impl->options.dataDir));
    // The state holds live sessions, unused login links, password hashes and uploads: nobody else on this computer
    // reads it. A folder the backend makes is its owner's alone; one it was given keeps its permissions, and the
    // database in it is closed to others all the same.
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (madeHere)
        QFile::setPermissions(impl->options.dataDir, ownerOnly | QFile::ExeOwner);
    for (const QString &name : {QStringLiteral("devbackend.sqlite"), QStringLiteral("devbackend.sqlite-wal"),
                                QStringLiteral("devbackend.sqlite-shm")}) {
        const QString path = impl->data.filePath(name);
        // SQLite gives the files it adds beside the database the database's permissions.
        QFile file(path);
        if (!file.exists() && name.endsWith(QLatin1String(".sqlite")) && !file.open(QIODevice::WriteOnly, ownerOnly))
            return fail(QStringLiteral("cannot create the database %1").arg(path));
        if (file.exists() && !QFile::setPermissions(path, ownerOnly))
            return fail(QStringLiteral("cannot close the database %1 to others").arg(path));
    }
    QString dbError;
    if (!impl->db.open(&dbError))
        return fail(QStringLiteral("cannot open the database: %1").arg(dbError));

    impl->options.ffmpeg = MediaTools::findFfmpeg(impl->options.ffmpeg);

    impl->addAccountRoutes();
    impl->addFeedRoutes();
    impl->addMediaRoutes();
    impl->addNotificationRoutes();
    impl->addConnectRoutes();
    impl->addUsageRoutes();
    impl->addVideochatRoutes();
    impl->addUserRoutes();
    impl->addGameRoutes();
    impl->addSettingsRoutes();
    if (impl->options.testControl)
        impl->addControlRoutes();

    // Push streams hold a worker each.
    http.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection: a kept-alive connection would hold up stop().
    http.set_keep_alive_max_count(1);
    http.set_payload_max_length(bodyLimit);
    Impl *self = impl.get();
    http.Get(".*", [self](const httplib::Request &in, httplib::Response &out) {
        if (in.path == "/_push/subscribe")
            self->streamPush(in, out);
        else if (in.path == "/media/download_redirect")
            self->serveRendition(in, out);
        else
            self->handle(in, out, nullptr);
    });
    // The social network's graph takes DELETE (a withdrawn permission).
    http.Delete(".*", [self](const httplib::Request &in, httplib::Response &out) { self->handle(in, out, nullptr); });
    http.Post(".*", [self](const httplib::Request &in, httplib::Response &out, const httplib::ContentReader &reader) {
        if (in.path.rfind("/media/upload/", 0) == 0)
            self->acceptUpload(in, out, reader);
        else
            self->handle(in, out, &reader);
    });
    // httplib parses every multipart body itself (and fails on some boundary forms); uploads are read as bytes
    // and parsed here, so their content type is put aside before routing.
    http.set_pre_routing_handler([](const httplib::Request &in, httplib::Response &) {
        offerNoBrotli(const_cast<httplib::Request &>(in).headers);
        const std::string type = in.get_header_value("Content-Type");
        if (QString::fromStdString(type).trimmed().startsWith(QLatin1String("multipart/"), Qt::CaseInsensitive)) {
            // The request object is httplib's own, not const; only its handlers see it as const.
            auto &headers = const_cast<httplib::Request &>(in).headers;
            headers.erase("Content-Type");
            headers.emplace(uploadTypeHeader, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_exception_handler([](const httplib::Request &, httplib::Response &out, std::exception_ptr) {
        out.status = 500;
        out.set_content(Wire::json({{"result", 0}}).toStdString(), "application/json");
    });

    {
        std::lock_guard guard(impl->stateLock);
        if (impl->db.meta(QStringLiteral("seeded")).isEmpty()) {
            QString seedError;
            if (!Seed::demoFamily(*impl, &seedError))
                return fail(QStringLiteral("cannot seed the demo family: %1").arg(seedError));
            // The maker's admin turns Facebook linking on family by family; the demo family has it.
            impl->db.setMeta(QStringLiteral("facebook_integration"), QStringLiteral("1"));
            impl->db.setMeta(QStringLiteral("seeded"), QStringLiteral("1"));
        }
        // Names this family apart from every family seeded before it in any data folder.
        if (impl->db.meta(QStringLiteral("family")).isEmpty())
            impl->db.setMeta(QStringLiteral("family"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    impl->thread = std::thread([self] { self->http.listen_after_bind(); });
    // This httplib has no wait_until_ready(): poll until the port accepts.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(impl->port));
        if (http.is_running() && probe.waitForConnected(200))
            return true;
        QThread::msleep(5);
    }
    return fail(QStringLiteral("the server did not come up"));
}

void Server::stop()
{
    if (!impl->thread.joinable())
        return;
    {
        std::lock_guard lock(impl->holdLock);
        impl->stopping = true;
    }
    impl->holdReleased.notify_all();
    impl->push.close();
    impl->http.stop();
    impl->thread.join();
    if (impl->stopBackgroundWork)
        impl->stopBackgroundWork();
    impl->db.closeAll();
}

QString Server::family() const
{
    std::lock_guard guard(impl->stateLock);
    return impl->db.meta(QStringLiteral("family"));
}

int Server::port() const
{
    return impl->port;
}

QString Server::origin() const
{
    return impl->origin();
}

QString Server::mintLoginLink(qint64 userId)
{
    std::lock_guard guard(impl->stateLock);
    return QStringLiteral("lorvane://autoauth/login?token=") + impl->newLoginToken(userId);
}

QString Server::mintSession(qint64 userId)
{
    std::lock_guard guard(impl->stateLock);
    return impl->newSession(userId, QStringLiteral("talvik"));
}

} // namespace DevBackend
