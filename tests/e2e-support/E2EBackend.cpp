/*
 * Runs a DevBackend server inside the test process, wraps its HTTP interface in synchronous calls,
 * and follows its push stream on a second thread. Construction starts the server and, if that
 * succeeds, points the app's local port at it. Form posts, raw posts, gets and the control calls
 * go through one send function that turns the outcome into a Reply. In the push listener, the
 * reading thread and the test's thread share the event list and the connected flag under one lock.
 */
#include "tests/e2e-support/E2EBackend.h"

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Store/User/StoreUser.h"
#include "Shared/EnvConfig.h"
#include "tests/support/Waiting.h"

#include <httplib.h>

#include <mutex>
#include <thread>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

struct E2EBackend::State {
    // Declared before the server, so it is destroyed after it: the temporary folder is still there
    // while the server goes away.
    QTemporaryDir data;
    QString dataDir;
    std::unique_ptr<DevBackend::Server> server;
    QString error;
    bool running = false;
    bool loggedIn = false;

    E2EBackend::Reply send(const std::function<httplib::Result(httplib::Client &)> &request)
    {
        // Each call gets its own client, so no connection state passes from one call to the next.
        httplib::Client client("127.0.0.1", server->port());
        // A reply delayed or held for longer than 30 seconds comes back as a failed call.
        client.set_read_timeout(30, 0);
        const httplib::Result result = request(client);
        E2EBackend::Reply reply;
        // A failed call returns the untouched Reply, with status 0 and a result() of -1.
        if (!result)
            return reply;
        reply.status = result->status;
        reply.body = QByteArray::fromStdString(result->body);
        reply.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
        // A body that is no JSON object gives an empty object here; the raw bytes stay in `body`.
        reply.json = QJsonDocument::fromJson(reply.body).object();
        return reply;
    }
};

E2EBackend::E2EBackend()
    : E2EBackend(Options{})
{
}

E2EBackend::E2EBackend(Options options)
    : state(std::make_unique<State>())
{
    DevBackend::Options backend;
    backend.dataDir = options.dataDir.isEmpty() ? state->data.path() : options.dataDir;
    backend.reset = options.reset;
    backend.testControl = options.testControl;
    backend.seedPhotoSize = options.photoSize;
    backend.port = options.port;
    backend.mediaUrl = options.mediaUrl;
    backend.mediaServerName = options.mediaServerName;
    backend.mediaAdminKey = options.mediaAdminKey;
    backend.mediaIceAddress = options.mediaIceAddress;
    backend.roomSecretMade = options.roomSecretMade;
    backend.generatedMediaCache = QStringLiteral(TALVIK_E2E_MEDIA_CACHE);
    state->dataDir = backend.dataDir;
    state->server = std::make_unique<DevBackend::Server>(backend);
    state->running = state->server->start(&state->error);
    // Done only after the start, because a requested port of 0 becomes a real number only then.
    if (state->running)
        EnvConfig::setLocalPortOverride(state->server->port());
}

E2EBackend::~E2EBackend()
{
    state->server->stop();
    EnvConfig::setLocalPortOverride(0);
    // The sources are cleared only if logInApp set them. What storeLogin put in the keychain and
    // the store stays there.
    if (state->loggedIn) {
        APIEnvironment::setSessionTokenSource({});
        APIEnvironment::setCurrentUserIdSource({});
    }
}

bool E2EBackend::isRunning() const
{
    return state->running;
}

QString E2EBackend::error() const
{
    return state->error;
}

int E2EBackend::port() const
{
    return state->server->port();
}

QString E2EBackend::origin() const
{
    return state->server->origin();
}

QString E2EBackend::dataDir() const
{
    return state->dataDir;
}

DevBackend::Server &E2EBackend::server()
{
    return *state->server;
}

QString E2EBackend::loginLink()
{
    return state->server->mintLoginLink(DevBackend::Demo::relativeId);
}

QString E2EBackend::session()
{
    return state->server->mintSession(DevBackend::Demo::relativeId);
}

void E2EBackend::logInApp()
{
    const QString token = session();
    // The token is captured by value, so the app's requests keep carrying this one session instead
    // of minting a new one each time.
    APIEnvironment::setSessionTokenSource([token] { return std::optional<QString>(token); });
    APIEnvironment::setCurrentUserIdSource([] { return std::optional<qint64>(DevBackend::Demo::relativeId); });
    state->loggedIn = true;
}

bool E2EBackend::storeLogin()
{
    return storeLogin(DevBackend::Demo::relativeId);
}

// Mints a session, fetches the profile with it over HTTP and decodes the user. The keychain and
// the store are written only after the decoding succeeds, so a failed fetch leaves both as they
// were.
bool E2EBackend::storeLogin(qint64 userId)
{
    const QString token = state->server->mintSession(userId);
    const Reply profile = post(QStringLiteral("/user/profile_with_weather"), {}, token);
    auto user = JSONDecoder::apiDecoder().decode<std::shared_ptr<User>>(profile.json.value(QStringLiteral("user")));
    if (!user)
        return false;
    Keychain::setSession(token);
    Store::User::setCurrent(user.value());
    // Reading the token back makes a keychain that did not keep it count as a failed login.
    return Keychain::session() == token;
}

E2EBackend::Reply E2EBackend::post(const QString &path, const Form &form, const QString &session)
{
    QByteArray body;
    for (const auto &[name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        // Names and values are encoded one by one, so a separator inside a value cannot split it:
        // text "a&b" and id "1" become text=a%26b&id=1.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return postRaw(path, body, "application/x-www-form-urlencoded", {{"x-auth-session", session.toUtf8()}});
}

E2EBackend::Reply E2EBackend::postRaw(const QString &path, const QByteArray &body, const QByteArray &contentType,
                                      const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    httplib::Headers sent;
    for (const auto &[name, value] : headers)
        sent.emplace(name.toStdString(), value.toStdString());
    return state->send([&](httplib::Client &client) {
        // The body goes as pointer and size, so zero bytes inside it are sent too.
        return client.Post(path.toStdString(), sent, body.constData(), static_cast<std::size_t>(body.size()),
                           contentType.toStdString());
    });
}

E2EBackend::Reply E2EBackend::get(const QString &pathAndQuery, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    httplib::Headers sent;
    for (const auto &[name, value] : headers)
        sent.emplace(name.toStdString(), value.toStdString());
    return state->send([&](httplib::Client &client) { return client.Get(pathAndQuery.toStdString(), sent); });
}

// A failed call yields an empty object, which the wrappers below read as an empty array or a 0.
QJsonObject E2EBackend::control(const QString &name, const QJsonObject &body)
{
    return postRaw(QStringLiteral("/_control/") + name, QJsonDocument(body).toJson(QJsonDocument::Compact),
                   "application/json")
        .json;
}

void E2EBackend::failNext(const QString &path, int count, int status, std::optional<int> result, bool held)
{
    QJsonObject body{{"path", path}, {"count", count}, {"status", status}, {"held", held}};
    // Without a result the field is left out, which keeps "none given" distinct from a result of
    // 0.
    if (result)
        body.insert(QStringLiteral("result"), *result);
    control(QStringLiteral("fail"), body);
}

void E2EBackend::delayNext(const QString &path, int count, int milliseconds)
{
    control(QStringLiteral("delay"), {{"path", path}, {"count", count}, {"ms", milliseconds}});
}

void E2EBackend::holdNext(const QString &path, int count, Hold at)
{
    control(QStringLiteral("hold"), {{"path", path}, {"count", count}, {"arrival", at == Hold::arrival}});
}

void E2EBackend::release(const QString &path)
{
    control(QStringLiteral("release"), {{"path", path}});
}

void E2EBackend::cutNextUpload(qint64 afterBytes, int count)
{
    control(QStringLiteral("cut_upload"), {{"after_bytes", afterBytes}, {"count", count}});
}

void E2EBackend::setPlanPaused(bool paused, const QString &plan)
{
    control(QStringLiteral("plan"), {{"paused", paused}, {"plan", plan}});
}

QJsonArray E2EBackend::stored(const QString &table)
{
    return control(QStringLiteral("stored"), {{"table", table}}).value(QStringLiteral("rows")).toArray();
}

int E2EBackend::postsWith(const QString &text, qint64 authorId)
{
    int count = 0;
    for (const QJsonValue &row : stored(QStringLiteral("posts")))
        if (row[QStringLiteral("author_id")].toInteger() == authorId && row[QStringLiteral("text")].toString() == text)
            ++count;
    return count;
}

QJsonArray E2EBackend::requests()
{
    return control(QStringLiteral("requests")).value(QStringLiteral("requests")).toArray();
}

QList<QJsonObject> E2EBackend::fieldsSentTo(const QString &path)
{
    QList<QJsonObject> fields;
    // A matching call without fields still adds an empty object, so the list has one entry for
    // each call to the path.
    for (const QJsonValue &request : requests())
        if (request.toObject().value(QStringLiteral("path")).toString() == path)
            fields << request.toObject().value(QStringLiteral("fields")).toObject();
    return fields;
}

int E2EBackend::submitPost(qint64 mediaId, const QString &text)
{
    // The posts travel as compact JSON text inside one form field, even when there is just one
    // post.
    const QJsonArray posts{QJsonObject{{"media_id", mediaId}, {"text", text}}};
    return post(QStringLiteral("/feed/submit_posts"),
                {{QStringLiteral("visibility"), QStringLiteral("contacts")},
                 {QStringLiteral("posts"), QString::fromUtf8(QJsonDocument(posts).toJson(QJsonDocument::Compact))}},
                session())
        .result();
}

qint64 E2EBackend::postAs(qint64 authorId, const QString &text)
{
    return control(QStringLiteral("post"), {{"author_id", authorId}, {"text", text}})
        .value(QStringLiteral("post_id"))
        .toInteger();
}

int E2EBackend::push(qint64 userId, const QJsonObject &payload, const QString &channel)
{
    return control(QStringLiteral("push"), {{"user_id", userId}, {"payload", payload}, {"channel", channel}})
        .value(QStringLiteral("delivered"))
        .toInt();
}

// Held by shared pointer, as the reading thread keeps its own reference. `lock` guards `events`
// and `connected`; `pending` needs none, since only the reading thread touches it.
struct E2EPushListener::State {
    httplib::Client client;
    std::thread thread;
    mutable std::mutex lock;
    QList<Event> events;
    bool connected = false;
    std::string pending;

    explicit State(int port)
        : client("127.0.0.1", port)
    {
    }

    // Server-sent events: blocks separated by a blank line; "event:" names the channel, "data:" holds the JSON.
    void take(const char *bytes, std::size_t length)
    {
        // Pieces may end anywhere, so an incomplete block waits for the next one. After "data:
        // {}\n" nothing is taken; when "\nevent" follows, the first block is complete and "event"
        // stays in `pending`.
        pending.append(bytes, length);
        std::size_t end;
        while ((end = pending.find("\n\n")) != std::string::npos) {
            const QByteArray block = QByteArray::fromStdString(pending.substr(0, end));
            pending.erase(0, end + 2);
            Event event;
            bool hasData = false;
            for (const QByteArray &line : block.split('\n')) {
                if (line.startsWith("event: "))
                    event.channel = QString::fromUtf8(line.mid(7));
                else if (line.startsWith("data: ")) {
                    event.payload = QJsonDocument::fromJson(line.mid(6)).object();
                    hasData = true;
                }
            }
            // Taken only after the JSON is parsed, so readers wait no longer than the append
            // takes.
            std::lock_guard guard(lock);
            // Any complete block proves the stream is live, even one without data, which adds no
            // event.
            connected = true;
            if (hasData)
                events.append(event);
        }
    }
};

E2EPushListener::E2EPushListener(int port, const QString &token)
    : state(std::make_shared<State>(port))
{
    // The stream may be silent for long stretches; a short read timeout would end the subscription
    // between two events.
    state->client.set_read_timeout(3600, 0);
    // Encoded so that a '+' or '&' in the token does not change the query.
    const std::string path = "/_push/subscribe?token=" + QUrl::toPercentEncoding(token).toStdString();
    state->thread = std::thread([s = state, path] {
        s->client.Get(path, [s](const char *bytes, std::size_t length) {
            s->take(bytes, length);
            // Returning false would make the client cancel the stream.
            return true;
        });
    });
    QElapsedTimer timer;
    timer.start();
    // Waits for the first complete block, so that a push sent right after construction is not
    // missed. After 5 seconds it returns anyway, and isConnected() then tells false.
    while (!isConnected() && timer.elapsed() < 5000)
        QThread::msleep(5);
}

E2EPushListener::~E2EPushListener()
{
    // The thread sits in a blocking read; stopping the client ends that read, without which the
    // join could wait until the timeout.
    state->client.stop();
    if (state->thread.joinable())
        state->thread.join();
}

bool E2EPushListener::isConnected() const
{
    std::lock_guard guard(state->lock);
    return state->connected;
}

bool E2EPushListener::waitForEvents(int count, std::chrono::milliseconds timeout) const
{
    // More events than asked for also satisfy the wait. Each check copies the list under the lock,
    // so the reading thread can append in between.
    return waitUntil([&] { return events().size() >= count; }, timeout);
}

QList<E2EPushListener::Event> E2EPushListener::events() const
{
    // The caller gets a copy it can walk through while further events arrive.
    std::lock_guard guard(state->lock);
    return state->events;
}
