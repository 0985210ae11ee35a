#include "Platform/Push/PushChannel.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Platform;

namespace {

// A push stream whose later connections send a whole push, and whose first one goes wrong in one of two ways.
class FirstStreamGoesWrongServer {
public:
    enum class First {
        // It sends one event far past any push's size, in pieces, then a whole push.
        oversizedEvent,
        // It confirms the subscription and then says nothing more, never closing: the backend's side went away
        // unannounced (the machine lost its network, the server restarted behind a router), so no end of the
        // stream ever arrives.
        fallsSilent,
    };

    explicit FirstStreamGoesWrongServer(First first)
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, first] {
            QTcpSocket *socket = server.nextPendingConnection();
            const bool isFirst = ++connections == 1;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, isFirst, first] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n: connected\n\n");
                if (!isFirst) {
                    socket->write("event: alert\ndata: {\"tag\":\"after\"}\n\n");
                    return;
                }
                if (first == First::fallsSilent)
                    return;
                socket->write("event: alert\ndata: ");
                auto *pump = new QTimer(socket);
                QObject::connect(pump, &QTimer::timeout, socket, [this, socket, pump] {
                    if (sent >= 1024 * 1024 || socket->state() != QAbstractSocket::ConnectedState) {
                        pump->stop();
                        socket->write("\r\n\r\nevent: alert\r\ndata: {\"tag\":\"same stream\"}\r\n\r\n");
                        return;
                    }
                    socket->write(QByteArray(64 * 1024, 'x'));
                    sent += 64 * 1024;
                });
                pump->start(1);
            });
        });
    }
    QUrl origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }

    int connections = 0;
    qint64 sent = 0;

private:
    QTcpServer server;
};

} // namespace

// The backend says something at least every 15 seconds; a stream silent for much longer is dead, and pushes would
// never come again while the program runs.
TEST(PushChannelTest, AStreamThatFallsSilentIsOpenedAgain)
{
    FirstStreamGoesWrongServer server(FirstStreamGoesWrongServer::First::fallsSilent);
    PushChannel channel;
    channel.silenceLimit = 300;
    channel.retryInterval = 50;
    QStringList tags;
    QObject::connect(&channel, &PushChannel::pushReceived, [&](const QString &, const QVariantMap &payload) {
        tags << payload.value(QStringLiteral("tag")).toString();
    });
    channel.start(server.origin(), QStringLiteral("token"));
    ASSERT_TRUE(waitUntil([&] { return !tags.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(tags, QStringList{QStringLiteral("after")});
    EXPECT_EQ(server.connections, 2);
}

// A stream that keeps saying something within the limit is kept, however long it lasts.
TEST(PushChannelTest, AStreamThatKeepsTalkingIsKept)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        ++connections;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n: connected\n\n");
            auto *beat = new QTimer(socket);
            QObject::connect(beat, &QTimer::timeout, socket, [socket] { socket->write(": keep-alive\n\n"); });
            beat->start(100);
        });
    });
    PushChannel channel;
    channel.silenceLimit = 400;
    channel.retryInterval = 50;
    channel.start(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())), QStringLiteral("token"));
    ASSERT_TRUE(waitUntil([&] { return channel.isConnected(); }));
    waitUntil([] { return false; }, std::chrono::milliseconds(2000));
    EXPECT_TRUE(channel.isConnected());
    EXPECT_EQ(connections, 1);
}

// A push far past its size is dropped, not held in memory, and the stream goes on: the pushes after it arrive
// without a new connection.
TEST(PushChannelTest, AnOversizedEventIsDroppedAndTheStreamGoesOn)
{
    FirstStreamGoesWrongServer server(FirstStreamGoesWrongServer::First::oversizedEvent);
    PushChannel channel;
    channel.maxEventBytes = 256 * 1024;
    channel.retryInterval = 50;
    QStringList tags;
    QObject::connect(&channel, &PushChannel::pushReceived, [&](const QString &, const QVariantMap &payload) {
        tags << payload.value(QStringLiteral("tag")).toString();
    });
    channel.start(server.origin(), QStringLiteral("token"));
    ASSERT_TRUE(waitUntil([&] { return !tags.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(tags, QStringList{QStringLiteral("same stream")}) << "only the whole push after the dropped one";
    EXPECT_EQ(server.connections, 1);
}
