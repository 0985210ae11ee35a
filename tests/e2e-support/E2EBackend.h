#pragma once

#include "tools/devbackend/DevBackend.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// End-to-end tests: the local development backend, in-process on a free port, seeded with the demo family, with
// the app's backend addresses pointed at it. A test needs a QGuiApplication or QApplication (the GUI test main):
// the seed photos are drawn with QPainter.
//
//     E2EBackend backend;                      // started and seeded; EnvConfig's local port now points at it
//     ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
//     backend.logInApp();                      // the app's requests now carry a session of the demo relative
//     ... drive providers or screens offscreen ...
//     backend.failNext("/feed/recent", 1, 200, 7301);   // control interface: next call answers result 7301
//     const QJsonArray comments = backend.stored("comments");   // what the backend holds now
//
// A test executable links TalvikE2E and is declared with talvik_add_test(... GUI ...). Logging in through the app's
// own path instead: hand `loginLink()` to the link router (a one-time
// "lorvane://autoauth/login?token=..." link, as the mailed link), or log in with DevBackend::Demo::relativeEmail
// and relativePassword. The destructor stops the backend and restores the port and the session source.
class E2EBackend {
public:
    struct Options {
        bool testControl = true;
        // Small seed photos keep seeding fast.
        int photoSize = 160;
        // Empty: a fresh temporary folder, removed afterwards. A given folder keeps its state between backends.
        QString dataDir;
        // 0 takes a free port. With the port and the folder of one that stopped, the backend comes back as a
        // restarted server does.
        int port = 0;
        bool reset = false;
        // The media server calls go through (see DevBackend::Options); empty: calls carry no media.
        QString mediaUrl;
        QString mediaServerName = QStringLiteral("local-media");
        QString mediaAdminKey;
        QString mediaIceAddress;
        std::function<void(const QString &secret)> roomSecretMade;
    };

    E2EBackend();
    explicit E2EBackend(Options options);
    ~E2EBackend();
    E2EBackend(const E2EBackend &) = delete;
    E2EBackend &operator=(const E2EBackend &) = delete;

    bool isRunning() const;
    QString error() const;
    int port() const;
    // "http://127.0.0.1:<port>"
    QString origin() const;
    QString dataDir() const;
    DevBackend::Server &server();

    // The demo relative: a fresh one-time login link, or a fresh session token.
    QString loginLink();
    QString session();
    // The app's requests carry a new session of the demo relative, and the stored user id is the relative's
    // (through APIEnvironment's sources, restored by the destructor).
    void logInApp();
    // What a finished login leaves behind: a new session of the demo relative in the process keychain and the
    // relative, as /user/profile_with_weather gives it, as the store's current user. Install an in-memory keychain
    // first (Platform::Keychain::setShared), so that no test writes to the desktop's keyring. False on failure.
    bool storeLogin();
    // The same for another member of the family, by id.
    bool storeLogin(qint64 userId);

    // Calls made as the app makes them, answered synchronously (the backend runs on its own threads).
    struct Reply {
        int status = 0; // 0 when the connection failed
        QByteArray body;
        QByteArray contentType;
        QJsonObject json;
        int result() const { return json.value(QStringLiteral("result")).toInt(-1); }
    };
    using Form = QList<std::pair<QString, QString>>;
    // A form POST with x-auth-session set to the session (empty: the header is sent empty).
    Reply post(const QString &path, const Form &form = {}, const QString &session = {});
    Reply postRaw(const QString &path, const QByteArray &body, const QByteArray &contentType,
                  const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    Reply get(const QString &pathAndQuery, const QList<std::pair<QByteArray, QByteArray>> &headers = {});

    // The control interface (see tools/devbackend/ControlRoutes.cpp); each returns the reply's JSON.
    QJsonObject control(const QString &name, const QJsonObject &body = {});
    // Held, the failures wait until the path is released (see holdNext).
    void failNext(const QString &path, int count, int status, std::optional<int> result = std::nullopt,
                  bool held = false);
    // For tests of the time itself: a test that looks at a state before a reply holds the reply instead.
    void delayNext(const QString &path, int count, int milliseconds);
    // Where a held call waits until its path is released: its reply, once the backend has handled the call in full
    // (a slow network), or the call itself on arrival, before the backend handles it (a slow server; the call comes
    // on record only once released).
    enum class Hold { reply, arrival };
    // The next calls to the path are held. A release lets go of every call held by the holds armed before it, those
    // still to come included: a test releases when it has seen what it waits for, whether the call came or not.
    void holdNext(const QString &path, int count = 1, Hold at = Hold::reply);
    void release(const QString &path);
    void cutNextUpload(qint64 afterBytes, int count = 1);
    void setPlanPaused(bool paused, const QString &plan = QStringLiteral("standard"));
    // Rows of a table as the backend stored them.
    QJsonArray stored(const QString &table);
    // How many posts with exactly this text the backend holds by the author (by default the demo relative).
    int postsWith(const QString &text, qint64 authorId = DevBackend::Demo::relativeId);
    // The calls the backend received (secrets hidden), oldest first.
    QJsonArray requests();
    // The fields of the calls to `path` the backend received, oldest first.
    QList<QJsonObject> fieldsSentTo(const QString &path);
    // Submits an uploaded photo as the demo relative's post, as the app's batch submission does; the result code.
    int submitPost(qint64 mediaId, const QString &text);
    // A new photo post by the author, announced (stored notifications and pushes) to the family; its id.
    qint64 postAs(qint64 authorId, const QString &text);
    // Sends a raw push to the user's devices; the number of push tokens it went to.
    int push(qint64 userId, const QJsonObject &payload, const QString &channel = QStringLiteral("alert"));

private:
    struct State;
    std::unique_ptr<State> state;
};

// A subscriber of the backend's push stream for one push token (the wire form is described at the top of
// tools/devbackend/PushHub.h), listening on a thread of its own. The token reaches the backend as the app reports
// it: /device/register with an identifier, then /device/update with `push_apn` (alerts) or `push_apn_voip` (calls).
class E2EPushListener {
public:
    struct Event {
        QString channel; // "alert" or "voip"
        QJsonObject payload;
    };

    // Subscribes at once; returns when the stream is live.
    E2EPushListener(int port, const QString &token);
    ~E2EPushListener();
    E2EPushListener(const E2EPushListener &) = delete;
    E2EPushListener &operator=(const E2EPushListener &) = delete;

    bool isConnected() const;
    // Runs the Qt event loop until `count` events have arrived or the time is up.
    bool waitForEvents(int count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    QList<Event> events() const;

private:
    struct State;
    std::shared_ptr<State> state;
};
