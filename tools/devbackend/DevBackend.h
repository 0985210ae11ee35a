#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The local development backend: a stateful stand-in for the maker's backends on 127.0.0.1, serving every base URL
// on one origin, seeded on first start with a generated demo family. State lives in SQLite inside the data folder;
// uploads and renditions are files there too, under names the backend chooses.
//
// Tests run it in-process on a free port (tests/e2e-support/E2EBackend.h wraps it); the talvik-devbackend program
// runs it for scripts/run. It answers on its own threads and needs no Qt event loop, but it draws its seed photos
// with QPainter, so a QGuiApplication must exist.
namespace DevBackend {

// The demo family's fixed facts (ids are those of a fresh seed).
namespace Demo {
inline constexpr qint64 tabletUserId = 1;
inline constexpr qint64 relativeId = 2; // the relative the app logs in as
inline constexpr qint64 secondRelativeId = 3;
inline constexpr qint64 thirdRelativeId = 4;
inline constexpr qint64 secondTabletUserId = 5; // a tablet user the relative may not edit
inline constexpr qint64 bareRelativeId = 6;     // no photo, place or weather
inline constexpr const char *relativeEmail = "maren@family.example";
inline constexpr const char *relativePassword = "talvik-demo";
} // namespace Demo

struct Options {
    // 0 takes a free port.
    int port = 0;
    // Created when missing; holds the database, the media files and the rendition cache.
    QString dataDir;
    // Starts from an empty data folder (everything in it that the backend made is removed first).
    bool reset = false;
    // Serves the /_control/ interface; off by default.
    bool testControl = false;
    // The long side of the generated seed photos; tests use small ones.
    int seedPhotoSize = 1600;
    // Where generated video and voice files are kept between runs, so that ffmpeg runs once per machine and size;
    // empty keeps them only in the data folder.
    QString generatedMediaCache;
    // The ffmpeg program; empty looks it up on PATH. When none is found the video and voice seed is skipped.
    QString ffmpeg;
    // The backend's present moment, read on its own threads; empty takes the app's clock
    // (Platform::DateFormatEnvironment::now), so that a test that pins the app's clock pins the times of the posts,
    // comments and sessions the backend makes as well.
    std::function<QDateTime()> clock;
    // The media server that carries calls (its API address, e.g. http://127.0.0.1:<port>/janus): a room per call,
    // made with the admin key, and the scripted tablet on ICE address `mediaIceAddress`. Empty: calls get tokens
    // without a room and nobody plays the tablet's side.
    QString mediaUrl;
    QString mediaServerName = QStringLiteral("local-media");
    QString mediaAdminKey;
    QString mediaIceAddress;
    // Told each room secret as the backend makes it, in-process only: tests that search what was written during a
    // call for its secrets learn them here.
    std::function<void(const QString &secret)> roomSecretMade;
};

class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Opens (or seeds) the state and starts listening on 127.0.0.1; returns false with a reason on failure.
    bool start(QString *error = nullptr);
    void stop();

    int port() const;
    // The demo family's name, made when it was seeded: another one after a reset or in a fresh data folder.
    QString family() const;
    // "http://127.0.0.1:<port>"
    QString origin() const;

    // A new one-time login token for the user and its link in the form the app opens from a mailed link:
    // "lorvane://autoauth/login?token=<token>".
    QString mintLoginLink(qint64 userId);
    // A new login session for the user, as /session/from_password would give it.
    QString mintSession(qint64 userId);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace DevBackend
