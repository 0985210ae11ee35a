#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <optional>

// A request read off a plain socket: its path and its body.
struct RawRequest {
    QByteArray path;
    QByteArray body;
};

// Takes the first whole request (its headers and the body their Content-Length promises) off the front of what a
// socket has received so far; none while the request is still coming.
inline std::optional<RawRequest> takeWholeRequest(QByteArray &received)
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
    RawRequest request{lines.value(0).trimmed().split(' ').value(1), received.mid(headerEnd + 4, length)};
    received.remove(0, headerEnd + 4 + length);
    return request;
}

// A backend that keeps its connections open after an answer, as servers on the internet do, and closes an idle one
// just as the next request comes over it: the first request of each connection gets the reply, a later one on the
// same connection is read whole and then the connection goes without a byte of answer. Runs on the test's event loop.
class KeptAliveServer {
public:
    struct Request {
        QByteArray path;
        QByteArray body;
        // Came over a connection that had answered before.
        bool reused = false;
    };

    explicit KeptAliveServer(QByteArray replyBody = R"({"result":1000})")
        : replyBody(std::move(replyBody))
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl baseURL() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }
    int port() const { return server.serverPort(); }

    QList<Request> requests;

private:
    void serve(QTcpSocket *socket)
    {
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
            *received += socket->readAll();
            const std::optional<RawRequest> request = takeWholeRequest(*received);
            if (!request)
                return;
            requests.append({request->path, request->body, *answered});
            if (*answered) {
                socket->abort();
                return;
            }
            *answered = true;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n"
                          "Content-Length: "
                          + QByteArray::number(replyBody.size()) + "\r\n\r\n" + replyBody);
        });
    }

    QByteArray replyBody;
    QTcpServer server;
};
