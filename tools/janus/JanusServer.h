#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>

namespace DevJanus {

struct Options {
    // Rooms are made and destroyed only with this key; the backend holds it as a setting.
    QString adminKey;
    QString serverName = QStringLiteral("talvik-janus");
    // Short in tests, so a vanished participant leaves the room within seconds.
    std::chrono::seconds sessionTimeout{60};
    QString program = QStringLiteral("janus");
    // The one address ICE runs on, of this machine; the first IPv4 address of a running interface that is not
    // loopback when empty.
    QString iceAddress = {};
    // The API's port on 127.0.0.1: a fixed one keeps the address the app was given across restarts; 0 takes a free
    // one.
    int port = 0;
    // Without a fixed port, the one tried first (0: any free one); the server moves on to a free one when another
    // program holds it.
    int preferredPort = 0;
};

// The first IPv4 address of this machine outside loopback, or empty.
QString hostAddress();

// A media server for the local backend, the tests and scripts/run: its configuration written into a temporary
// folder, its API and ICE on loopback only, on free ports with an RTP range of its own, no admin API, and only the
// video room plug-in and the HTTP transport loaded.
//
// Its port is its own: from the moment it is chosen until the server listens on it, and between a stop and the next
// start, it is held from other programs; and the server counts as started only once the server answering on it
// gives the name this start gave it.
class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Starts the server and waits, as long as a loaded machine needs, until it answers as itself; started again after
    // a stop, it keeps its address.
    bool start(QString *error);
    void stop();
    bool running() const;
    QUrl url() const; // http://127.0.0.1:<port>/janus
    const Options &options() const { return settings; }
    QString iceAddress() const { return settings.iceAddress; }
    // The running server's folder: its configuration, its log (janus.log) and, under recordings/, the calls it
    // records. Empty before the first start; a new one with each start.
    QString folderPath() const;
    QString recordingsPath() const;
    // What the server wrote to its log since the last start (each port it tried, with the name it answers to), kept
    // after it stopped, for telling why a request failed.
    QString log() const;

private:
    enum class Launch { ready, portTaken, failed };
    Launch launch(const QString &name, QString *error);
    void release();

    Options settings;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QProcess> process;
    int port = 0;
    // The socket that holds the port while the server is not on it; -1 when none does.
    int held = -1;
};

} // namespace DevJanus
