// janus-loopback: starts a media server on loopback, makes a room, and has two participants send each other a
// coloured picture and a tone through it. Prints what each side received and how long each step took.
#include "Platform/VideoSession/Janus/AudioMeter.h"
#include "Platform/VideoSession/Janus/JanusVideoClient.h"
#include "tools/janus/JanusRooms.h"
#include "tools/janus/JanusServer.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <cstdio>

using namespace Platform;

namespace {

// One participant of the test call. Its callbacks drive it forward: once connected it publishes
// its own picture and tone, and when the other side's stream appears it subscribes to it. The
// timer in main() polls received(), heard() and `failure` to decide when the run is over. It must
// be owned by a shared_ptr, because weak_from_this() is used.
struct Side : VideoSessionDelegate, VideoSubscriberDelegate, std::enable_shared_from_this<Side> {
    QString name;
    std::uint32_t colour;
    double tone;
    // Declared before the session, publisher and subscriber, so that this side lets go of those
    // first and of the client last.
    std::unique_ptr<JanusVideoClient> client;
    std::shared_ptr<VideoSession> session;
    std::shared_ptr<VideoPublisher> publisher;
    std::shared_ptr<VideoSubscriber> subscriber;
    // Borrowed from main(), and set before connecting because the callbacks read it.
    QElapsedTimer *clock = nullptr;
    // Both times stay -1, and are printed so, when the event never came.
    qint64 connectedAt = -1;
    qint64 firstFrameAt = -1;
    // Any text here ends the wait at the next check; a later failure replaces an earlier one.
    QString failure;

    void sessionDidConnect(VideoSession &s) override
    {
        connectedAt = clock->elapsed();
        publisher = client->makePublisher();
        JanusVideoClient::setTone(*publisher, tone);
        VideoError error;
        if (!s.publish(publisher, &error))
            failure = QStringLiteral("publish: ") + error.description;
    }
    void sessionDidDisconnect(VideoSession &) override { failure = QStringLiteral("disconnected"); }
    void sessionDidFail(VideoSession &, const VideoError &error) override
    {
        failure = QStringLiteral("session failed %1 %2").arg(error.code).arg(error.description);
    }
    void sessionConnectionCreated(VideoSession &, const VideoConnectionRef &) override { }
    void sessionConnectionDestroyed(VideoSession &, const VideoConnectionRef &) override { }
    void sessionStreamCreated(VideoSession &s, const VideoStreamRef &stream) override
    {
        // A weak reference, since this side owns the subscriber and a strong one back would keep
        // both alive. A further stream replaces the subscriber, so the checks look at the newest
        // one.
        subscriber = client->makeSubscriber(stream, weak_from_this());
        VideoError error;
        if (!s.subscribe(subscriber, &error))
            failure = QStringLiteral("subscribe: ") + error.description;
    }
    void sessionStreamDestroyed(VideoSession &, const VideoStreamRef &) override { }
    void sessionArchiveStarted(VideoSession &, const QString &, const std::optional<QString> &) override { }
    void sessionArchiveStopped(VideoSession &, const QString &) override { }
    void sessionReceivedSignal(VideoSession &, const std::optional<QString> &, const VideoConnectionRef &,
                               const std::optional<QString> &) override
    {
    }
    // The time printed as the first remote frame is the moment the subscriber reports that it is
    // connected.
    void subscriberDidConnect(VideoSubscriber &) override { firstFrameAt = clock->elapsed(); }
    void subscriberDidFail(VideoSubscriber &, const VideoError &error) override
    {
        failure = QStringLiteral("subscriber failed ") + error.description;
    }
    void subscriberVideoDisabled(VideoSubscriber &, int) override { }
    void subscriberVideoEnabled(VideoSubscriber &, int) override { }
    void subscriberVideoDisableWarning(VideoSubscriber &) override { }

    // Samples the centre pixel of the latest frame. Without a subscriber or a frame the colour is
    // invalid, which close() counts as no match.
    QColor received() const
    {
        const QImage frame = subscriber ? subscriber->latestFrame() : QImage();
        return frame.isNull() ? QColor() : frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }
    // Gives 0 until there is a meter. That cannot pass for a tone, as the check allows only a
    // tenth of the expected frequency.
    double heard() const
    {
        const AudioMeter *meter = subscriber ? JanusVideoClient::meter(*subscriber) : nullptr;
        return meter ? meter->frequency() : 0;
    }
};

// Lossy video coding shifts colours a little, so each channel may be off by up to 39. For
// 0xffff2020 (255, 32, 32) a received (230, 50, 45) passes. The two sides' colours differ by 223
// in red and in green, so a side that got its own picture back would fail.
bool close(const QColor &a, std::uint32_t argb)
{
    const QColor b = QColor::fromRgba(argb);
    return a.isValid() && std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
           && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("platform.video.debug=true"));
    QElapsedTimer clock;
    // Started before the server, so every printed time, and the time limit too, includes starting
    // the server and making the room.
    clock.start();

    const QString adminKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    DevJanus::Server server({adminKey, QStringLiteral("talvik-janus"), std::chrono::seconds(10)});
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "media server: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 serverReady = clock.elapsed();
    // Needs the address of the running server, and the same admin key the server was given, for
    // creating the room.
    DevJanus::Rooms rooms(server.url(), adminKey);
    const QString room = QStringLiteral("loopback");
    // These are the tokens the two sides connect with below; change them together.
    if (!rooms.create(room, QStringLiteral("room-secret"), {QStringLiteral("token-a"), QStringLiteral("token-b")},
                      &error)) {
        std::fprintf(stderr, "room: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 roomReady = clock.elapsed();

    auto makeSide = [&](const QString &name, std::uint32_t colour, double tone, const QString &token) {
        auto side = std::make_shared<Side>();
        side->name = name;
        side->colour = colour;
        side->tone = tone;
        side->clock = &clock;
        JanusSettings settings;
        settings.url = server.url();
        settings.serverName = QStringLiteral("talvik-janus");
        // PEER_ICE, when set, takes the place of the address the server reports.
        settings.iceAddress = qEnvironmentVariable("PEER_ICE", server.iceAddress());
        settings.colour = colour;
        settings.cameras = false;
        settings.marks = true;
        settings.label = name;
        side->client = std::make_unique<JanusVideoClient>(settings);
        side->session = side->client->makeSession(settings.serverName, room, side);
        VideoError connectError;
        side->session->connect(token, &connectError);
        return side;
    };
    auto a = makeSide(QStringLiteral("A"), 0xffff2020, 440, QStringLiteral("token-a"));
    auto b = makeSide(QStringLiteral("B"), 0xff20ff20, 1000, QStringLiteral("token-b"));

    int status = 1;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        // Each side is held against the other's colour and tone, within a tenth: A must hear 900
        // to 1100 Hz, B 396 to 484 Hz.
        const bool aDone = close(a->received(), b->colour) && std::abs(a->heard() - b->tone) < b->tone * 0.1;
        const bool bDone = close(b->received(), a->colour) && std::abs(b->heard() - a->tone) < a->tone * 0.1;
        const bool timedOut = clock.elapsed() > 12000;
        // Keeps waiting only while something is still to arrive, time is left and neither side has
        // failed. Otherwise the report is printed, for success and failure alike.
        if (!(aDone && bDone) && !timedOut && a->failure.isEmpty() && b->failure.isEmpty())
            return;
        for (const auto &side : {a, b})
            std::printf("%s: connected %lld ms, first remote frame %lld ms, colour %s, tone %.0f Hz%s%s\n",
                        qPrintable(side->name), side->connectedAt, side->firstFrameAt,
                        qPrintable(side->received().name()), side->heard(), side->failure.isEmpty() ? "" : ", ",
                        qPrintable(side->failure));
        std::printf("media server ready %lld ms, room %lld ms; %s\n", serverReady, roomReady,
                    aDone && bDone ? "both ways: picture and tone received" : "NOT received");
        // The exit status is 0 only when picture and tone arrived both ways, so a script can rely
        // on it.
        status = aDone && bDone ? 0 : 1;
        app.quit();
    });
    check.start(100);
    app.exec();
    // The report is printed and the status settled by now, so a "disconnected" failure set by
    // these calls changes nothing.
    a->session->disconnect(nullptr);
    b->session->disconnect(nullptr);
    return status;
}
