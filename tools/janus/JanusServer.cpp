#include "tools/janus/JanusServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <csignal>
#include <sys/prctl.h>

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

int freeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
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

    // A restarted server keeps its address.
    if (port == 0 && settings.port != 0) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, quint16(settings.port)))
            return fail(
                QStringLiteral("port %1 on 127.0.0.1 is in use (is another media server running?)").arg(settings.port));
        port = settings.port;
    }
    if (port == 0)
        port = freeTcpPort();
    const int rtp = freeUdpRange(100);
    if (port == 0 || rtp == 0)
        return fail(QStringLiteral("no free ports for the media server"));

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
                              "  interface = \"127.0.0.1\"\n"
                              "  server_name = "
                            + quoted(settings.serverName)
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
    if (!write(root.filePath(QStringLiteral("janus.jcfg")), main)
        || !write(root.filePath(QStringLiteral("janus.transport.http.jcfg")), http)
        || !write(root.filePath(QStringLiteral("janus.plugin.videoroom.jcfg")), room))
        return fail(QStringLiteral("the media server's configuration cannot be written"));

    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(root.filePath(QStringLiteral("janus.log")));
    // Rooms name no folder of their own, so recordings land in the server's working folder.
    process->setWorkingDirectory(root.filePath(QStringLiteral("recordings")));
    // The server goes with the program that started it, also when that program crashes or is killed: a server left
    // behind keeps its ports and holds the output of whatever ran the program (a test runner waits for it forever).
    // Servers are started from the main thread, whose end is the program's.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(settings.program, {QStringLiteral("-F"), root.path(), QStringLiteral("-C"),
                                      root.filePath(QStringLiteral("janus.jcfg"))});
    if (!process->waitForStarted(5000))
        return fail(QStringLiteral("the media server did not start"));

    // Ready once its HTTP port answers.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (process->state() != QProcess::Running)
            return fail(QStringLiteral("the media server stopped at start"));
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(20);
    }
    return fail(QStringLiteral("the media server did not answer"));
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

QUrl Server::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/janus").arg(port));
}

} // namespace DevJanus
