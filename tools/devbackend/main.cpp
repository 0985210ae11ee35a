// talvik-devbackend: the local development backend as a program, for scripts/run and for people trying the app.
#include "tools/devbackend/DevBackend.h"
#include "tools/janus/JanusServer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> stopRequested{false};
}

int main(int argc, char **argv)
{
    // The seed photos are drawn offscreen; the backend never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("talvik-devbackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The local development backend: every backend of the app on http://127.0.0.1:<port>, seeded with a demo "
        "family on first start."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8480)."),
                                  QStringLiteral("port"), QStringLiteral("8480"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder for the state (default: data beside the program)."),
                                  QStringLiteral("dir"));
    const QCommandLineOption reset(QStringLiteral("reset"), QStringLiteral("Start again from a fresh demo family."));
    const QCommandLineOption control(QStringLiteral("test-control"),
                                     QStringLiteral("Serve the /_control/ interface for tests."));
    const QCommandLineOption mediaServer(
        QStringLiteral("media-server"),
        QStringLiteral("Start a media server for calls (from a configuration in a temporary folder) and write its "
                       "address, name and ICE address to <data>/media-server."));
    // The local builds look for the media server at 127.0.0.1:8188: a backend started again keeps that address, so an
    // app that is still running goes on placing calls.
    const QCommandLineOption mediaPort(QStringLiteral("media-port"),
                                       QStringLiteral("Port of the media server on 127.0.0.1 (default 8188)."),
                                       QStringLiteral("port"), QStringLiteral("8188"));
    parser.addOptions({port, data, reset, control, mediaServer, mediaPort});
    parser.process(app);

    DevBackend::Options options;
    bool portOk = false;
    options.port = parser.value(port).toInt(&portOk);
    if (!portOk || options.port <= 0 || options.port > 65535) {
        std::fprintf(stderr, "talvik-devbackend: --port takes a number from 1 to 65535\n");
        return 2;
    }
    const QString here = QCoreApplication::applicationDirPath();
    options.dataDir = parser.isSet(data) ? parser.value(data) : QDir(here).filePath(QStringLiteral("data"));
    options.generatedMediaCache = QDir(here).filePath(QStringLiteral("generated-media"));
    options.reset = parser.isSet(reset);
    options.testControl = parser.isSet(control);

    // The media server lives as long as the backend; its admin key is made here and never leaves this process.
    std::unique_ptr<DevJanus::Server> janus;
    // A machine offline, with loopback alone, still serves everything but the media of calls.
    const bool mediaPossible = !DevJanus::hostAddress().isEmpty();
    if (parser.isSet(mediaServer) && !mediaPossible)
        std::fprintf(stderr,
                     "talvik-devbackend: no media server, so calls carry no picture or sound: this machine has no "
                     "network address but loopback, and the media server never carries media over loopback\n");
    if (parser.isSet(mediaServer) && mediaPossible) {
        DevJanus::Options media;
        media.adminKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        media.serverName = QStringLiteral("local-media");
        media.sessionTimeout = std::chrono::seconds(15);
        bool mediaPortOk = false;
        media.port = parser.value(mediaPort).toInt(&mediaPortOk);
        if (!mediaPortOk || media.port <= 0 || media.port > 65535) {
            std::fprintf(stderr, "talvik-devbackend: --media-port takes a number from 1 to 65535\n");
            return 2;
        }
        janus = std::make_unique<DevJanus::Server>(media);
        QString why;
        if (!janus->start(&why)) {
            std::fprintf(stderr, "talvik-devbackend: no media server: %s\n", qPrintable(why));
            return 1;
        }
        options.mediaUrl = janus->url().toString();
        options.mediaServerName = media.serverName;
        options.mediaAdminKey = media.adminKey;
        options.mediaIceAddress = janus->iceAddress();
    }

    DevBackend::Server server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "talvik-devbackend: %s\n", qPrintable(error));
        return 1;
    }

    if (janus) {
        QFile mediaFile(QDir(options.dataDir).filePath(QStringLiteral("media-server")));
        if (mediaFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            mediaFile.write(QStringLiteral("%1\n%2\n%3\n")
                                .arg(options.mediaUrl, options.mediaServerName, options.mediaIceAddress)
                                .toUtf8());
            mediaFile.close();
        }
    }
    // Written closed to others, and closed before the text is written when an earlier run left the file.
    const auto writeOwnerOnly = [&](const QString &name, const QByteArray &text) {
        QFile file(QDir(options.dataDir).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner)) {
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            file.write(text);
            file.close();
        }
    };
    // A fresh one-time login link for the demo relative at every start, for scripts/run and for people; beside it
    // the family's name, by which scripts/run tells a family seeded anew (first start, reset) from the last one.
    const QString link = server.mintLoginLink(DevBackend::Demo::relativeId);
    writeOwnerOnly(QStringLiteral("demo-family"), server.family().toUtf8() + '\n');
    writeOwnerOnly(QStringLiteral("demo-login-link"), link.toUtf8() + '\n');
    std::printf("talvik-devbackend: serving %s (data in %s)\n", qPrintable(server.origin()),
                qPrintable(QDir(options.dataDir).absolutePath()));
    std::printf("  demo relative: %s / %s\n  login link:    %s\n", DevBackend::Demo::relativeEmail,
                DevBackend::Demo::relativePassword, qPrintable(link));
    if (janus)
        std::printf("  media server:  %s\n", qPrintable(options.mediaUrl));
    if (options.testControl)
        std::printf("  control interface on %s/_control/\n", qPrintable(server.origin()));
    std::fflush(stdout);

    std::signal(SIGINT, [](int) { stopRequested = true; });
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    poll.start(100);
    const int status = app.exec();
    server.stop();
    return status;
}
