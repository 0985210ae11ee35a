#include "Platform/Push/PushChannel.h"
#include "tests/support/RawServer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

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
        : server([this, first](QTcpSocket &socket, const RawServer::Request &request) {
            socket.write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n: connected\n\n");
            if (request.connection > 0) {
                socket.write("event: alert\ndata: {\"tag\":\"after\"}\n\n");
                return;
            }
            if (first == First::fallsSilent)
                return;
            socket.write("event: alert\ndata: ");
            auto *pump = new QTimer(&socket);
            QObject::connect(pump, &QTimer::timeout, &socket, [this, &socket, pump] {
                if (sent >= 1024 * 1024 || socket.state() != QAbstractSocket::ConnectedState) {
                    pump->stop();
                    socket.write("\r\n\r\nevent: alert\r\ndata: {\"tag\":\"same stream\"}\r\n\r\n");
                    return;
                }
                socket.write(QByteArray(64 * 1024, 'x'));
                sent += 64 * 1024;
            });
            pump->start(1);
        })
    {
    }
    QUrl origin() const { return server.baseURL(); }
    int connections() const { return server.connections; }

    qint64 sent = 0;

private:
    RawServer server;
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
    EXPECT_EQ(server.connections(), 2);
}

// A stream that keeps saying something within the limit is kept, however long it lasts.
TEST(PushChannelTest, AStreamThatKeepsTalkingIsKept)
{
    RawServer server([](QTcpSocket &socket, const RawServer::Request &) {
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n: connected\n\n");
        auto *beat = new QTimer(&socket);
        QObject::connect(beat, &QTimer::timeout, &socket, [&socket] { socket.write(": keep-alive\n\n"); });
        beat->start(100);
    });
    PushChannel channel;
    channel.silenceLimit = 400;
    channel.retryInterval = 50;
    channel.start(server.baseURL(), QStringLiteral("token"));
    ASSERT_TRUE(waitUntil([&] { return channel.isConnected(); }));
    waitUntil([] { return false; }, std::chrono::milliseconds(2000));
    EXPECT_TRUE(channel.isConnected());
    EXPECT_EQ(server.connections, 1);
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
    EXPECT_EQ(server.connections(), 1);
}
