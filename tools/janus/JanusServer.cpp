#include "tools/janus/JanusServer.h"

#include <httplib.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DevJanus {

namespace {

// Where the distribution put the server's plug-ins.
QString pluginFolder()
{
    for (const char *folder : {"/usr/lib/x86_64-linux-gnu/janus", "/usr/lib/aarch64-linux-gnu/janus", "/usr/lib/janus",
                               "/usr/local/lib/janus"})
        if (QFile::exists(QString::fromLatin1(folder) + QStringLiteral("/plugins/libjanus_videoroom.so")))
            return QString::fromLatin1(folder);
    return {};
}

// How long a server may take to answer after it started: long, for a machine loaded with other work, yet an end
// for one that hangs.
constexpr int startMilliseconds = 90000;
// Ports tried when the one chosen turns out to be another program's.
constexpr int portsTried = 5;

// Holds a TCP port on 127.0.0.1 (0: a free one, written back) with a socket bound to it that does not listen and
// says SO_REUSEADDR. The system then gives that port to no socket that asks for any free one, and lets none bind it
// that does not say SO_REUSEADDR too, while the media server, whose HTTP transport binds with it, still can. The
// socket, or -1 when the port is another's.
int hold(int *port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(*port));
    socklen_t length = sizeof address;
    if (::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(socket);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return socket;
}

// The name the server answering on the port gives itself: none while nobody answers, empty when what answers is no
// media server.
std::optional<QString> nameOnPort(int port)
{
    // Asked again and again until the start ends: an answer slow to come only means one more question.
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    const auto reply = client.Get("/janus/info");
    if (!reply)
        return std::nullopt;
    if (reply->status != 200)
        return QString();
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body))
        .object()
        .value(QStringLiteral("server-name"))
        .toString();
}

// Whether a program listens on the port: one that takes connections, whether it answers them or not.
bool listened(int port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port));
    return probe.waitForConnected(2000);
}

// The server's own words for why it stopped: the last of its fatal or error lines.
QString lastError(const QString &log)
{
    QString found;
    for (const QString &line : log.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("[FATAL]")) || line.contains(QLatin1String("[ERR]")))
            found = line.trimmed();
    return found;
}

// A run of UDP ports that are free now, so that two servers on one machine never share one.
int freeUdpRange(int length)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QUdpSocket first;
        if (!first.bind(QHostAddress::LocalHost, 0))
            return 0;
        const int base = first.localPort();
        if (base + length > 65000)
            continue;
        bool free = true;
        for (int port = base + 1; port < base + length && free; port += 7) {
            QUdpSocket probe;
            free = probe.bind(QHostAddress::LocalHost, port);
        }
        if (free)
            return base;
    }
    return 0;
}

bool write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QByteArray quoted(const QString &value)
{
    QString clean = value;
    clean.remove(QLatin1Char('"')).remove(QLatin1Char('\\')).remove(QLatin1Char('\n'));
    return '"' + clean.toUtf8() + '"';
}

} // namespace

QString hostAddress()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
    }
    return {};
}

Server::Server(Options options)
    : settings(std::move(options))
{
}

Server::~Server()
{
    stop();
    release();
}

bool Server::start(QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (settings.iceAddress.isEmpty())
        settings.iceAddress = hostAddress();
    if (settings.iceAddress.isEmpty())
        return fail(QStringLiteral("this machine has no network address but loopback, and the media server never "
                                   "carries a call's media over loopback"));
    if (settings.adminKey.isEmpty())
        return fail(QStringLiteral("the media server needs an admin key for its rooms"));
    folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return fail(QStringLiteral("no temporary folder for the media server"));
    const QDir root(folder->path());
    root.mkpath(QStringLiteral("plugins"));
    root.mkpath(QStringLiteral("transports"));
    root.mkpath(QStringLiteral("none"));
    root.mkpath(QStringLiteral("recordings"));
    // Only the video rooms and the HTTP API are loaded.
    const QString base = pluginFolder();
    if (!QFile::link(base + QStringLiteral("/plugins/libjanus_videoroom.so"),
                     root.filePath(QStringLiteral("plugins/libjanus_videoroom.so")))
        || !QFile::link(base + QStringLiteral("/transports/libjanus_http.so"),
                        root.filePath(QStringLiteral("transports/libjanus_http.so"))))
        return fail(QStringLiteral("the media server's plug-ins cannot be linked"));

    // A restarted server keeps its address, as does one given its port; any other moves on when its port turns out
    // to be another program's.
    const int kept = port;
    if (port == 0)
        port = settings.port;
    const bool fixed = port != 0;
    const auto inUse = [&] {
        const int taken = port;
        release();
        port = kept;
        return fail(QStringLiteral("port %1 on 127.0.0.1 is in use (is another media server running?)").arg(taken));
    };
    for (int attempt = 0; attempt < portsTried; ++attempt) {
        if (held < 0) {
            int wanted = fixed ? port : attempt == 0 ? settings.preferredPort : 0;
            held = hold(&wanted);
            if (held < 0 && fixed)
                return inUse();
            if (held < 0 && wanted != 0) {
                wanted = 0;
                held = hold(&wanted);
            }
            if (held < 0) {
                port = kept;
                return fail(QStringLiteral("no free ports for the media server"));
            }
            port = wanted;
        }
        // A name of this start's own, which the server gives in its description of itself.
        const QString name =
            settings.serverName + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QString why;
        switch (launch(name, &why)) {
        case Launch::ready:
            // Listening, the server keeps the port from others by itself.
            release();
            return true;
        case Launch::portTaken:
            if (fixed)
                return inUse();
            release();
            port = 0;
            continue;
        case Launch::failed:
            release();
            port = kept;
            return fail(why);
        }
    }
    port = kept;
    return fail(QStringLiteral("the media server found no port of its own on 127.0.0.1"));
}

Server::Launch Server::launch(const QString &name, QString *error)
{
    const QDir root(folder->path());
    const int rtp = freeUdpRange(100);
    if (rtp == 0) {
        *error = QStringLiteral("no free ports for the media server");
        return Launch::failed;
    }
    const QByteArray main = "general: {\n"
                            "  configs_folder = "
                            + quoted(root.path())
                            + "\n"
                              "  plugins_folder = "
                            + quoted(root.filePath(QStringLiteral("plugins")))
                            + "\n"
                              "  transports_folder = "
                            + quoted(root.filePath(QStringLiteral("transports")))
                            + "\n"
                              "  events_folder = "
                            + quoted(root.filePath(QStringLiteral("none")))
                            + "\n"
                              "  loggers_folder = "
                            + quoted(root.filePath(QStringLiteral("none")))
                            + "\n"
                              "  debug_level = 3\n"
                              "  debug_timestamps = true\n"
                              "  debug_colors = false\n"
                              "  interface = \"127.0.0.1\"\n"
                              "  server_name = "
                            + quoted(name)
                            + "\n"
                              "  session_timeout = "
                            + QByteArray::number(qint64(settings.sessionTimeout.count()))
                            + "\n"
                              "  reclaim_session_timeout = 0\n"
                              "}\n"
                              "media: {\n"
                              "  rtp_port_range = \""
                            + QByteArray::number(rtp) + '-' + QByteArray::number(rtp + 99)
                            + "\"\n"
                              "  no_media_timer = 1\n"
                              "}\n"
                              // The server never gathers on a loopback interface (it skips them whatever its lists
                              // say), so its candidates are on one address of this machine that the peers use too.
                              "nat: {\n"
                              "  nice_debug = false\n"
                              "  ice_enforce_list = "
                            + quoted(settings.iceAddress)
                            + "\n"
                              "  ignore_mdns = true\n"
                              "}\n"
                              "events: { broadcast = false }\n";
    const QByteArray http =
        "general: { json = \"plain\" base_path = \"/janus\" http = true port = " + QByteArray::number(port)
        + " ip = \"127.0.0.1\" https = false }\n"
          "admin: { admin_http = false admin_https = false }\n";
    const QByteArray room = "general: { admin_key = " + quoted(settings.adminKey)
                            + " lock_rtp_forward = true string_ids = true events = false }\n";
    const QString logPath = root.filePath(QStringLiteral("janus.log"));
    if (!write(root.filePath(QStringLiteral("janus.jcfg")), main)
        || !write(root.filePath(QStringLiteral("janus.transport.http.jcfg")), http)
        || !write(root.filePath(QStringLiteral("janus.plugin.videoroom.jcfg")), room)) {
        *error = QStringLiteral("the media server's configuration cannot be written");
        return Launch::failed;
    }
    // The log of every attempt of this start is kept, each headed by its port.
    {
        QFile log(logPath);
        if (log.open(QIODevice::Append))
            log.write("--- the media server starts on port " + QByteArray::number(port) + " as " + name.toUtf8()
                      + "\n");
    }

    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(logPath, QIODevice::Append);
    // Rooms name no folder of their own, so recordings land in the server's working folder.
    process->setWorkingDirectory(root.filePath(QStringLiteral("recordings")));
    // The server goes with the program that started it, also when that program crashes or is killed: a server left
    // behind keeps its ports and holds the output of whatever ran the program (a test runner waits for it forever).
    // Servers are started from the main thread, whose end is the program's.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(settings.program, {QStringLiteral("-F"), root.path(), QStringLiteral("-C"),
                                      root.filePath(QStringLiteral("janus.jcfg"))});
    if (!process->waitForStarted(startMilliseconds)) {
        *error = QStringLiteral("the media server did not start");
        process.reset();
        return Launch::failed;
    }

    // Ready once the server on the port answers as this one. Its port takes connections a moment before the server
    // answers them (until its HTTP transport is up it closes them unanswered), and something else answering there
    // (another program took the port before this server could bind it) means this one never will.
    QDeadlineTimer deadline(startMilliseconds);
    while (true) {
        const std::optional<QString> answered = nameOnPort(port);
        if (answered && *answered == name)
            return Launch::ready;
        if (answered) {
            stop();
            return Launch::portTaken;
        }
        // A moment for the server, which ends at once when it stops meanwhile. One that could not bind its port says
        // so in its log, unless it stopped before its log was written out: then the program on the port tells.
        if (process->waitForFinished(20) || process->state() != QProcess::Running) {
            const QString said = log();
            process.reset();
            if (said.contains(QLatin1String("Couldn't start webserver")) || listened(port))
                return Launch::portTaken;
            *error = QStringLiteral("the media server stopped at start: %1").arg(lastError(said));
            return Launch::failed;
        }
        if (deadline.hasExpired()) {
            stop();
            *error = QStringLiteral("the media server did not answer within %1 s").arg(startMilliseconds / 1000);
            return Launch::failed;
        }
    }
}

void Server::release()
{
    if (held >= 0)
        ::close(held);
    held = -1;
}

void Server::stop()
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
    process.reset();
    // Its address stays its own until it starts again.
    if (held < 0 && port != 0) {
        int same = port;
        held = hold(&same);
    }
}

bool Server::running() const
{
    return process && process->state() == QProcess::Running;
}

QString Server::folderPath() const
{
    return folder ? folder->path() : QString();
}

QString Server::recordingsPath() const
{
    return folder ? folder->filePath(QStringLiteral("recordings")) : QString();
}

QString Server::log() const
{
    if (!folder)
        return {};
    QFile file(folder->filePath(QStringLiteral("janus.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QUrl Server::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/janus").arg(port));
}

} // namespace DevJanus
