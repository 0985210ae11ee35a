#pragma once

#include "Core/Model/Media.h"
#include "tests/support/APITest.h"
#include "tests/support/Waiting.h"

#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <vector>

// Media whose links the loopback server answers by their media key, as the backend's download link does: the reply
// for each key is set in `replies` before the first request.
class MediaLinkTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        server.on(path, [this](const TestServer::Request &request) {
            return replies.value(QUrlQuery(request.query).queryItemValue(QStringLiteral("media_key")));
        });
    }

    static Media media(const QString &key, MediaType type, float seconds)
    {
        Media made;
        made.key = key;
        made.type = type;
        made.duration = seconds;
        return made;
    }

    // Until the link has been asked for and its answer heard.
    bool waitForTheLink()
    {
        const bool asked = waitUntil([&] { return !server.requests(path).isEmpty(); });
        settle();
        server.clearRequests();
        return asked;
    }

    // Links that cannot be played: gone, a failing server, bytes that are no media, and a redirect to a storage that
    // does not answer.
    static QMap<QString, TestServer::Reply> unplayable()
    {
        const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/media.bin").arg(TestServer::unusedPort()));
        return {
            {QStringLiteral("gone"), {404, QByteArray(), "text/plain"}},
            {QStringLiteral("failing"), {500, "{\"result\":1000}", "application/json"}},
            {QStringLiteral("garbage"), {200, QByteArray("this is not media\n").repeated(400), "audio/mpeg"}},
            {QStringLiteral("unreachable"),
             {302, QByteArray(), "text/plain", {}, {{"Location", unreachable.toEncoded()}}}},
        };
    }

    const QString path = QStringLiteral("/media/download_redirect");
    // Filled before the first request; the server reads it on its own thread.
    QMap<QString, TestServer::Reply> replies;
};

// A media server on a thread of its own, so that it keeps to its plan whatever the test's thread does: it accepts
// each connection, sends `head` once the request has come (a status line, headers and the start of the body; nothing
// for a server that never answers), then holds the connection without another byte until `holdFor` has passed or
// the server goes.
class StalledMediaServer {
public:
    explicit StalledMediaServer(QByteArray head, std::chrono::milliseconds holdFor = std::chrono::seconds(20))
    {
        thread.start();
        host.moveToThread(&thread);
        QMetaObject::invokeMethod(
            &host,
            [this, head = std::move(head), holdFor] {
                auto *server = new QTcpServer(&host);
                server->listen(QHostAddress::LocalHost);
                listening = server->serverPort();
                QObject::connect(server, &QTcpServer::newConnection, server, [this, server, head, holdFor] {
                    while (QTcpSocket *socket = server->nextPendingConnection()) {
                        ++accepted;
                        ++held;
                        QObject::connect(socket, &QObject::destroyed, [this] { --held; });
                        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head] {
                            const bool first = !socket->property("answered").toBool();
                            socket->readAll();
                            if (first && !head.isEmpty())
                                socket->write(head);
                            socket->setProperty("answered", true);
                        });
                        QTimer::singleShot(holdFor, socket, [socket] {
                            socket->abort();
                            socket->deleteLater();
                        });
                    }
                });
            },
            Qt::BlockingQueuedConnection);
    }

    ~StalledMediaServer()
    {
        QMetaObject::invokeMethod(
            &host, [this] { qDeleteAll(host.children()); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(listening).arg(path));
    }
    // A connection is open and gets nothing more.
    bool holding() const { return held > 0; }
    int connections() const { return accepted; }

    // The start of a reply that promises `length` bytes of body.
    static QByteArray replyHead(qsizetype length, const QByteArray &contentType)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(length)
               + "\r\n\r\n";
    }

    // The two ways a server holds a player up: it accepts and never answers, or it stops after the first 8 KB of
    // `recording` (a WAV file).
    struct Stall {
        const char *name;
        QByteArray head;
    };
    static std::vector<Stall> stalls(const QByteArray &recording)
    {
        return {{"never answers", QByteArray()},
                {"stalls mid-file", replyHead(recording.size(), "audio/wav") + recording.left(8044)}};
    }

private:
    QThread thread;
    QObject host;
    int listening = 0;
    std::atomic<int> accepted{0};
    std::atomic<int> held{0};
};
