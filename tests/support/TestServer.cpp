#include "tests/support/TestServer.h"

#include "tests/support/Waiting.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

QString TestServer::Request::field(const QString &name) const
{
    for (const auto &[key, value] : form)
        if (key == name)
            return value;
    return {};
}

bool TestServer::Request::hasField(const QString &name) const
{
    for (const auto &pair : form)
        if (pair.first == name)
            return true;
    return false;
}

struct TestServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    QMap<QString, Handler> routes;
    QList<Request> recorded;
    QMap<QString, quint64> releases;

    void handle(const httplib::Request &in, httplib::Response &out)
    {
        Request request;
        request.method = QString::fromStdString(in.method);
        request.path = QString::fromStdString(in.path);
        const auto queryStart = in.target.find('?');
        if (queryStart != std::string::npos)
            request.query = QString::fromStdString(in.target.substr(queryStart + 1));
        for (const auto &[name, value] : in.headers)
            request.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        request.body = QByteArray::fromStdString(in.body);
        if (in.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
            // httplib's own URL decoding is the reference, not a mirror image of our encoder; the pairs keep the
            // body's order.
            for (const std::string &pair : split(in.body)) {
                const auto eq = pair.find('=');
                const std::string rawName = pair.substr(0, eq);
                request.form.append({QString::fromStdString(httplib::detail::decode_url(rawName, true)),
                                     QString::fromStdString(httplib::detail::decode_url(
                                         eq == std::string::npos ? std::string() : pair.substr(eq + 1), true))});
            }
        }

        Handler handler;
        quint64 releasesBefore = 0;
        {
            std::lock_guard lock(mutex);
            request.number = int(recorded.size()) + 1;
            recorded.append(request);
            handler = routes.value(request.path);
            // A release the test gives once it has seen the request lets its reply go, however late the reply is held.
            releasesBefore = releases.value(request.path);
        }
        if (!handler) {
            out.status = 404;
            return;
        }
        const Reply reply = handler(request);
        if (reply.delay.count() > 0) {
            std::unique_lock lock(mutex);
            stopping.wait_for(lock, reply.delay, [this] { return stopped; });
        }
        if (reply.held) {
            std::unique_lock lock(mutex);
            // A test that forgets to release does not hold the server for ever.
            stopping.wait_for(lock, std::chrono::minutes(2),
                              [&] { return stopped || releases.value(request.path) != releasesBefore; });
        }
        out.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            out.set_header(name.toStdString(), value.toStdString());
        out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    }

    static std::vector<std::string> split(const std::string &body)
    {
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (start <= body.size() && !body.empty()) {
            const std::size_t end = body.find('&', start);
            parts.push_back(body.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return parts;
    }
};

TestServer::TestServer()
    : state(std::make_unique<State>())
{
    auto handler = [this](const httplib::Request &in, httplib::Response &out) { state->handle(in, out); };
    state->server.Get(".*", handler);
    state->server.Post(".*", handler);
    state->server.Put(".*", handler);
    state->server.Delete(".*", handler);
    // One request per connection: a kept-alive connection would hold up stop() for seconds.
    state->server.set_keep_alive_max_count(1);
    state->port = state->server.bind_to_any_port("127.0.0.1");
    state->thread = std::thread([this] { state->server.listen_after_bind(); });
    // This httplib has no wait_until_ready(): poll until the port accepts.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(state->port));
        if (state->server.is_running() && probe.waitForConnected(200))
            break;
        QThread::msleep(5);
    }
}

TestServer::~TestServer()
{
    {
        std::lock_guard lock(state->mutex);
        state->stopped = true;
    }
    state->stopping.notify_all();
    state->server.stop();
    if (state->thread.joinable())
        state->thread.join();
}

int TestServer::port() const
{
    return state->port;
}

QUrl TestServer::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(state->port));
}

void TestServer::on(const QString &path, Reply reply)
{
    on(path, [reply](const Request &) { return reply; });
}

void TestServer::on(const QString &path, Handler handler)
{
    std::lock_guard lock(state->mutex);
    state->routes.insert(path, std::move(handler));
}

void TestServer::release(const QString &path)
{
    {
        std::lock_guard lock(state->mutex);
        ++state->releases[path];
    }
    state->stopping.notify_all();
}

QList<TestServer::Request> TestServer::requests() const
{
    // Copied element by element under the lock: a list sharing the recorded one would be read by the test while the
    // server thread appends to it.
    std::lock_guard lock(state->mutex);
    return QList<Request>(state->recorded.cbegin(), state->recorded.cend());
}

QList<TestServer::Request> TestServer::requests(const QString &path) const
{
    QList<Request> out;
    std::lock_guard lock(state->mutex);
    for (const Request &request : std::as_const(state->recorded))
        if (request.path == path)
            out.append(request);
    return out;
}

void TestServer::clearRequests()
{
    std::lock_guard lock(state->mutex);
    state->recorded.clear();
}

bool TestServer::waitForRequests(int count, std::chrono::milliseconds timeout) const
{
    return waitUntil([&] { return requests().size() >= count; }, timeout);
}

int TestServer::unusedPort()
{
    // Bound, never listening and not reusable, for the rest of the process: a connection to it is refused, and no
    // other program can take it meanwhile, as it could a port that was only found free (eight tests run at a time).
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (socket >= 0)
            ::close(socket);
        return 0;
    }
    return ntohs(address.sin_port);
}
