#pragma once

#include "tests/support/Waiting.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A server on 127.0.0.1 for answers no HTTP server would give: a reply cut off, a body trickling in, a connection
// closed under a request, a stream that never ends. It reads each request whole off its connection, logs it, and
// hands it to the answer the test gave (`RawAnswer` has the usual ones). Runs on the test's event loop.
class RawServer {
public:
    struct Request {
        QByteArray path;
        QByteArray body;
        // The connection it came over, counted from 0 in the order they opened.
        int connection = 0;
        // An earlier request came over the same connection.
        bool reused = false;
    };
    using Answer = std::function<void(QTcpSocket &socket, const Request &request)>;

    explicit RawServer(Answer answer)
        : answer(std::move(answer))
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl baseURL() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }
    int port() const { return server.serverPort(); }

    // Waits until `count` requests have come in all.
    bool waitForRequests(qsizetype count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const
    {
        return waitUntil([this, count] { return requests.size() >= count; }, timeout);
    }

    // Every request read whole, in the order they came.
    QList<Request> requests;
    // Connections opened, and those closed since (by either side).
    int connections = 0;
    int closedConnections = 0;

    // Takes the first whole request (its headers and the body their Content-Length promises) off the front of what
    // a connection has received so far; none while the request is still coming.
    static std::optional<Request> takeWholeRequest(QByteArray &received)
    {
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = received.left(headerEnd).split('\n');
        qsizetype length = 0;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (received.size() < headerEnd + 4 + length)
            return std::nullopt;
        Request request{lines.value(0).trimmed().split(' ').value(1), received.mid(headerEnd + 4, length)};
        received.remove(0, headerEnd + 4 + length);
        return request;
    }

private:
    void serve(QTcpSocket *socket)
    {
        const int number = connections++;
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            ++closedConnections;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, number, received, answered] {
            *received += socket->readAll();
            while (std::optional<Request> request = takeWholeRequest(*received)) {
                request->connection = number;
                request->reused = *answered;
                *answered = true;
                requests.append(*request);
                answer(*socket, requests.back());
                if (socket->state() != QAbstractSocket::ConnectedState)
                    return;
            }
        });
    }

    Answer answer;
    QTcpServer server;
};

// Ways to answer a request on a raw server.
namespace RawAnswer {

// Writes `bytes` (a whole response as it goes on the wire) and keeps the connection open for the next request, or
// hangs up once they are sent.
inline RawServer::Answer send(QByteArray bytes, bool hangUp)
{
    return [bytes = std::move(bytes), hangUp](QTcpSocket &socket, const RawServer::Request &) {
        socket.write(bytes);
        if (hangUp) {
            socket.flush();
            socket.disconnectFromHost();
        }
    };
}

// A 200 with a JSON body, the connection kept open after it, as servers on the internet do.
inline QByteArray keptAliveReply(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: keep-alive\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Says nothing and keeps the connection open: the backend went quiet.
inline RawServer::Answer silent()
{
    return [](QTcpSocket &, const RawServer::Request &) {};
}

// Hangs up without a byte of answer: the backend (or a proxy) took the request and the connection went before the
// reply.
inline RawServer::Answer hangUp()
{
    return [](QTcpSocket &socket, const RawServer::Request &) { socket.disconnectFromHost(); };
}

// A status line and headers that promise more body than is sent, then the connection goes: a connection lost in the
// middle of a reply.
inline RawServer::Answer cutOff()
{
    return send("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 5000\r\n\r\n" + QByteArray(200, 'x'),
                true);
}

// A body of `bytes` sent a byte at a time, a pause between bytes: a slow link that keeps moving.
inline RawServer::Answer trickle(int bytes, std::chrono::milliseconds pause)
{
    return [bytes, pause](QTcpSocket &socket, const RawServer::Request &) {
        socket.write(QStringLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                    "Content-Length: %1\r\n\r\n")
                         .arg(bytes)
                         .toLatin1());
        auto *timer = new QTimer(&socket);
        auto sent = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, timer, sent, bytes] {
            socket.write("x");
            if (++*sent == bytes)
                timer->stop();
        });
        timer->start(pause);
    };
}

// A kept-alive connection the server closes after it sat idle, just as the next request comes over it: the first
// request of each connection gets `body`, a later one is read whole and then the connection goes without a byte of
// answer.
inline RawServer::Answer closedWhenReused(QByteArray body = R"({"result":1000})")
{
    return [reply = keptAliveReply(body)](QTcpSocket &socket, const RawServer::Request &request) {
        if (request.reused)
            socket.abort();
        else
            socket.write(reply);
    };
}

} // namespace RawAnswer
