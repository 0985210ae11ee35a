/*
 * Plays one participant of a video call by script and keeps a record of what reaches it. The
 * controlling code rings, answers and hangs up, while the session and subscriber callbacks do the
 * rest: connecting publishes the tablet's own stream, and a stream appearing in the room is
 * subscribed to. These callbacks also fill the lists and flags that received() copies out as one
 * snapshot. The object must be owned by a shared_ptr before it answers, since it hands itself to
 * the client as a weak delegate.
 */
#include "tools/janus/ScriptedTablet.h"

#include "Platform/VideoSession/Janus/AudioMeter.h"
#include "Platform/VideoSession/Janus/FrameStamp.h"

#include <QLoggingCategory>
#include <QTimer>

using namespace Platform;

namespace DevJanus {

namespace {
// The moment the tablet answers (debug level: the call benchmarks time the call's hand-over from it).
Q_LOGGING_CATEGORY(lcTablet, "devjanus.tablet")

// The tablet shows nothing: what it receives is looked at for the colour of the picture's middle, several times a
// second, which a picture this small tells as well as a whole one, at a fraction of the cost of turning a whole one
// into colours. Time stamps are read from whole pictures.
constexpr QSize lookedAtBox(40, 30);

QSize boxFor(bool watchingStamps)
{
    return watchingStamps ? QSize() : lookedAtBox;
}
} // namespace

// The settings are copied into the client, not moved: the server name is read from them in the
// same argument list, whose order of evaluation is not fixed.
ScriptedTablet::ScriptedTablet(JanusSettings settings, double toneHertz)
    : ScriptedTablet(std::make_shared<JanusVideoClient>(settings), settings.serverName, toneHertz)
{
}

ScriptedTablet::ScriptedTablet(std::shared_ptr<JanusVideoClient> client, QString serverName, double toneHertz)
    : client(std::move(client))
    , serverName(std::move(serverName))
    , tone(toneHertz)
{
}

ScriptedTablet::~ScriptedTablet()
{
    // By now weak_from_this() can no longer be locked, so a delegate held that way hears nothing
    // of this disconnect.
    if (session && session->connectionStatus() == VideoConnectionStatus::connected)
        session->disconnect(nullptr);
}

void ScriptedTablet::ring()
{
    // A publisher that is already there is kept, so ringing again starts nothing twice.
    if (publisher)
        return;
    publisher = client->makePublisher();
    JanusVideoClient::setTone(*publisher, tone);
    client->startPublisher(*publisher);
}

void ScriptedTablet::answer(const QString &room, const QString &token, std::chrono::milliseconds delay)
{
    // The timer is bound to `context`, a member, so an answer still waiting when the tablet is
    // destroyed never fires and the captured `this` stays valid.
    QTimer::singleShot(delay, &context, [this, room, token] {
        qCDebug(lcTablet) << "tablet answers";
        session = client->makeSession(serverName, room, weak_from_this());
        if (!session || !session->connect(token, nullptr))
            events.append(QStringLiteral("refused"));
    });
}

void ScriptedTablet::hangUp()
{
    if (session)
        session->disconnect(nullptr);
}

void ScriptedTablet::setVideo(bool on)
{
    if (publisher)
        publisher->setPublishVideo(on);
}

void ScriptedTablet::signal(const QString &type, const QString &data)
{
    if (session)
        session->signal(type, data, other, nullptr);
}

void ScriptedTablet::vanish()
{
    if (session)
        JanusVideoClient::vanish(*session);
}

void ScriptedTablet::watchStamps(bool on)
{
    watchingStamps = on;
    // The flag alone is enough before a stream exists, as sessionStreamCreated() reads it; a
    // subscriber already there is switched over here, and an empty function takes its listener
    // away.
    if (subscriber) {
        subscriber->setFrameBox(boxFor(on));
        subscriber->setFrameListener(on ? std::function<void()>([this] { takeStamp(); }) : std::function<void()>());
    }
}

void ScriptedTablet::takeStamp()
{
    const QImage frame = subscriber ? subscriber->latestFrame() : QImage();
    if (frame.isNull())
        return;
    if (const auto stamp = FrameStamp::read(frame)) {
        stampAges.append(FrameStamp::exactAge(*stamp, FrameStamp::nowExact()));
        // Only the newest 4000 ages are kept: the 4001st pushes out the first.
        if (stampAges.size() > 4000)
            stampAges.removeFirst();
    }
}

ScriptedTablet::Received ScriptedTablet::received(bool withColour) const
{
    Received now;
    const QImage frame = subscriber && withColour ? subscriber->latestFrame() : QImage();
    // A picture of 40 by 30 is read at (20, 15); without one the colour stays invalid.
    if (!frame.isNull())
        now.colour = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    // Without a subscriber or a meter, level and frequency keep their 0, which reads as silence.
    if (const AudioMeter *meter = subscriber ? JanusVideoClient::meter(*subscriber) : nullptr) {
        now.level = meter->level();
        now.frequency = meter->frequency();
    }
    now.videoOn = videoOn;
    now.heardSignals = heard;
    now.events = events;
    now.stampAges = stampAges;
    return now;
}

void ScriptedTablet::sessionDidConnect(VideoSession &connected)
{
    events.append(QStringLiteral("connected"));
    // A tablet that rang publishes what ring() made; one that answers without ringing gets its
    // publisher, with the same tone, only now.
    if (!publisher) {
        publisher = client->makePublisher();
        JanusVideoClient::setTone(*publisher, tone);
    }
    connected.publish(publisher, nullptr);
}

void ScriptedTablet::sessionDidDisconnect(VideoSession &)
{
    events.append(QStringLiteral("disconnected"));
}

void ScriptedTablet::sessionDidFail(VideoSession &, const VideoError &error)
{
    events.append(QStringLiteral("failed %1").arg(error.code));
}

void ScriptedTablet::sessionConnectionCreated(VideoSession &, const VideoConnectionRef &connection)
{
    other = connection;
    events.append(QStringLiteral("connection created"));
}

void ScriptedTablet::sessionConnectionDestroyed(VideoSession &, const VideoConnectionRef &)
{
    other.reset();
    events.append(QStringLiteral("connection destroyed"));
}

void ScriptedTablet::sessionStreamCreated(VideoSession &in, const VideoStreamRef &stream)
{
    subscriber = client->makeSubscriber(stream, weak_from_this());
    // The box and the listener are set before subscribing, so they already hold for the first
    // picture.
    subscriber->setFrameBox(boxFor(watchingStamps));
    if (watchingStamps)
        subscriber->setFrameListener([this] { takeStamp(); });
    in.subscribe(subscriber, nullptr);
}

void ScriptedTablet::sessionStreamDestroyed(VideoSession &, const VideoStreamRef &)
{
    // The subscriber stays, so received() goes on reading from it until another stream replaces
    // it.
    events.append(QStringLiteral("stream destroyed"));
}

void ScriptedTablet::sessionReceivedSignal(VideoSession &, const std::optional<QString> &type,
                                           const VideoConnectionRef &, const std::optional<QString> &data)
{
    // A missing part counts as empty, so type "end" without data is kept as "end " with its
    // trailing space. A signal without a type is recorded but not passed to onSignal.
    heard.append(type.value_or(QString()) + QLatin1Char(' ') + data.value_or(QString()));
    if (onSignal && type)
        onSignal(*type, data.value_or(QString()));
}

void ScriptedTablet::subscriberDidConnect(VideoSubscriber &)
{
    events.append(QStringLiteral("subscriber connected"));
}

void ScriptedTablet::subscriberDidFail(VideoSubscriber &, const VideoError &error)
{
    events.append(QStringLiteral("subscriber failed %1").arg(error.code));
}

void ScriptedTablet::subscriberVideoDisabled(VideoSubscriber &, int)
{
    videoOn = false;
    events.append(QStringLiteral("video off"));
}

void ScriptedTablet::subscriberVideoEnabled(VideoSubscriber &, int)
{
    videoOn = true;
    events.append(QStringLiteral("video on"));
}

} // namespace DevJanus
