#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

// A small HTTP server on 127.0.0.1 with a free port, run in-process for request tests. Routes answer canned
// replies (optionally held until the test releases them); every request is recorded.
class TestServer {
public:
    struct Request {
        QString method;
        QString path;
        QString query;
        // Header names in lower case.
        QMap<QString, QString> headers;
        QByteArray body;
        // The form fields as the server decodes a form body ("+" is a space, %XX a byte), in body order.
        QList<std::pair<QString, QString>> form;
        // The request's place among those the server has recorded, from 1 (counted again after clearRequests). A
        // handler tells requests apart by it rather than by counting its own calls: the server's threads may call
        // handlers in another order than the requests came.
        int number = 0;

        bool hasHeader(const QString &name) const { return headers.contains(name.toLower()); }
        QString header(const QString &name) const { return headers.value(name.toLower()); }
        QString field(const QString &name) const;
        bool hasField(const QString &name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body = "{\"result\":1000}";
        QByteArray contentType = "application/json";
        // For tests of the time itself: a test that looks at a state before a reply holds the reply instead.
        std::chrono::milliseconds delay{0};
        // Further header lines, such as a redirect's Location.
        QList<std::pair<QByteArray, QByteArray>> headers = {};
        // The reply waits until release() names its path after the request came (or the server stops).
        bool held = false;
    };

    using Handler = std::function<Reply(const Request &)>;

    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    int port() const;
    // "http://127.0.0.1:<port>"
    QUrl baseURL() const;

    // Any method to the path gets the reply; unknown paths get 404 with an empty body.
    void on(const QString &path, Reply reply);
    void on(const QString &path, Handler handler);

    // Lets the held replies to requests for the path that came before this go, those still being made included.
    void release(const QString &path);

    QList<Request> requests() const;
    QList<Request> requests(const QString &path) const;
    void clearRequests();

    // Runs the Qt event loop until the server has recorded `count` requests or the time is up.
    bool waitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    // A port on 127.0.0.1 on which nothing listens, and nothing will while the test program runs.
    static int unusedPort();

private:
    struct State;
    std::unique_ptr<State> state;
};
