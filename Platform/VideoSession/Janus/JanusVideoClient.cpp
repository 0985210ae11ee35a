/*
 * Runs video calls against a Janus video-room server: JSON requests and a long poll carry the
 * signalling, while WebRTC peers carry pictures, sound and a data channel. Connecting goes create,
 * attach, join, and only the room's "joined" event opens the way to publishing and subscribing,
 * where session descriptions and candidates travel as requests on each stream's own handle.
 * Session, publisher and subscriber state belongs to the main thread; the audio device's thread
 * reaches peers through one locked pair of pointers, and a publisher started ahead lends its peer
 * to a starter thread until that is joined. Sessions hold publishers and subscribers weakly, so
 * the caller keeps those alive. Taking a session down follows one path, which drops peers and
 * answers, and delegates are told afterwards from the event loop.
 */
#include "Platform/VideoSession/Janus/JanusVideoClient.h"

#include "Platform/VideoSession/Janus/AudioMeter.h"
#include "Platform/VideoSession/Janus/Cameras.h"
#include "Platform/VideoSession/Janus/JanusHttp.h"
#include "Platform/VideoSession/Janus/MainThreadQueue.h"
#include "Platform/VideoSession/Janus/WebRtcPeer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <gst/gst.h>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace Platform {

namespace {
Q_LOGGING_CATEGORY(lcVideo, "platform.video")

QString newTransaction()
{
    // Base 36 keeps the text short: a 64-bit number needs at most 13 characters. Nothing here
    // reads it back, since an answer is matched to its request by the HTTP exchange itself.
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Ids may come as JSON numbers or as strings; both become text, so that they serve alike as map
// keys and as parts of a URL. A missing value or another type gives an empty string, which callers
// take as "no id".
QString idText(const QJsonValue &value)
{
    // A string is taken as it stands. A number goes through a double, which holds whole numbers
    // exactly up to 2^53, and is written without a fraction: 1234.0 becomes "1234".
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return {};
}

// The identity a create or attach answer gives the new session or handle.
QString madeId(const QJsonObject &reply)
{
    // A missing step in the chain yields an empty object and at last an empty string, so a
    // malformed answer needs no check of its own before this call.
    return idText(reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")));
}

// A handle on the video-room plug-in.
QJsonObject attachRequest()
{
    // It has no transaction yet: send() adds one, while open() puts its own in, because its attach
    // goes out from the network thread without passing through send().
    return {{QStringLiteral("janus"), QStringLiteral("attach")},
            {QStringLiteral("plugin"), QStringLiteral("janus.plugin.videoroom")}};
}

class JanusPublisher;
class JanusSubscriber;
} // namespace

// The client's sound road when an audio device is installed: the device writes what it recorded into the sending
// peer and reads what the receiving peer heard. Peers are set and cleared on the main thread, used on the device's.
struct JanusVideoClient::Shared : AudioBus {
    // Filled in by the client's constructor after this object is made, before any session or
    // publisher exists to read it.
    JanusSettings settings;
    // The sessions' requests go out on it.
    const std::shared_ptr<JanusHttp::Line> line = JanusHttp::makeLine();
    // Null when no device is installed. setSending() and setReceiving() then only record the peer,
    // and there is nothing to start or stop.
    std::shared_ptr<AudioDevice> device;
    // Guards the two peer pointers below. The audio callbacks hold it for as long as they use a
    // peer, so once a pointer has been cleared under it, the device's thread is done with that
    // peer.
    std::mutex lock;
    // Borrowed, not owned: the publisher or subscriber that owns the peer has to take it off here
    // before freeing it.
    WebRtcPeer *sending = nullptr;
    WebRtcPeer *receiving = nullptr;

    // The device keeps the bus only while the bus lives.
    ~Shared() override
    {
        if (device)
            device->setAudioBus(nullptr);
        // Destroying a std::thread that is still joinable ends the process, so the destructor
        // waits for the certificate even when the client goes right after it was made.
        if (certificate.joinable())
            certificate.join();
    }
    // Makes the DTLS certificate that every peer of the process shares. The first peer to need it made it on its
    // own streaming thread, which held the first call's connection up by a second under load.
    std::thread certificate;
    // Lets a subscriber that ends stop the output only while its own peer is the one being heard;
    // another may have taken the road since. A null peer would match an empty road, so the caller
    // checks for one first.
    bool isReceiving(const WebRtcPeer *peer)
    {
        std::lock_guard guard(lock);
        return receiving == peer;
    }

    void writeCaptureData(const std::int16_t *samples, std::size_t count) override
    {
        // Held through the push, not just while the pointer is read: otherwise the main thread
        // could free the peer between the two.
        std::lock_guard guard(lock);
        if (sending)
            sending->pushCapture(samples, count);
    }
    // The device gets a full block whatever the peer has. If it asks for 882 samples and the peer
    // delivers 300, the other 582 are zeros and 882 is returned; with no receiving peer the whole
    // block is silence.
    std::size_t readRenderData(std::int16_t *samples, std::size_t count) override
    {
        std::size_t delivered = 0;
        {
            std::lock_guard guard(lock);
            if (receiving)
                delivered = receiving->readRender(samples, count);
        }
        // Touches only the caller's buffer, so the lock is no longer needed and the main thread is
        // not held up by it.
        std::fill(samples + delivered, samples + count, std::int16_t(0));
        return count;
    }
    // Puts a peer on the sending side, or takes it off with null. The device is called after the
    // lock is let go: a stop that waited for the audio thread would not end if that thread were
    // itself waiting for the lock.
    void setSending(WebRtcPeer *peer)
    {
        {
            std::lock_guard guard(lock);
            sending = peer;
        }
        if (!device)
            return;
        // The pointer is in place before capture starts, so the first recorded block already has
        // somewhere to go. The other way round, it is cleared before the stop, and blocks still
        // arriving are dropped.
        if (peer) {
            device->initializeCapture();
            device->startCapture();
        } else {
            device->stopCapture();
        }
    }
    // What a publisher's peer is made with: its camera, its generated picture's colour and label, and this
    // client's settings.
    WebRtcPeer::Options publisherOptions(std::uint32_t colour, const QString &label, CameraDevice camera) const
    {
        WebRtcPeer::Options options;
        options.sender = true;
        options.latencyMs = settings.latencyMs;
        options.iceAddress = settings.iceAddress;
        options.camera = std::move(camera);
        options.colour = colour;
        options.marks = settings.marks;
        options.label = label;
        // Decided when the options are built: a device installed later does not change the options
        // of a peer that already exists.
        options.soundFromDevice = device != nullptr;
        return options;
    }
    // The machine's cameras, watched from the first publisher on; none when this client sends no camera.
    std::unique_ptr<Cameras> watchedCameras;
    // Made on first use and kept until the shared state goes. The caller borrows the pointer, and
    // gets null when the settings turn cameras off.
    Cameras *cameras()
    {
        if (!settings.cameras)
            return nullptr;
        if (!watchedCameras)
            watchedCameras = std::make_unique<Cameras>();
        return watchedCameras.get();
    }
    std::vector<Camera> allCameras()
    {
        Cameras *watched = cameras();
        return watched ? watched->list() : std::vector<Camera>();
    }
    // The cameras a publisher may send now: none while the person does not allow it.
    std::vector<Camera> usableCameras()
    {
        // Without a callback in the settings the cameras count as allowed. The callback is asked
        // anew on every call, so leave given or withdrawn shows at the next pick.
        if (settings.cameraAllowed && !settings.cameraAllowed())
            return {};
        return allCameras();
    }
    // A peer going away takes itself off the sound road first: the device's thread would otherwise read or write a
    // freed peer (a subscriber released before its session has detached it).
    void forget(const WebRtcPeer *peer)
    {
        // What was found is noted under the lock and acted on after it, because setSending() and
        // setReceiving() take the same lock and a std::mutex cannot be locked twice by one thread.
        bool wasSending = false;
        bool wasReceiving = false;
        {
            std::lock_guard guard(lock);
            // The test for null matters: a publisher that has no peer passes null, which would
            // equal an empty road and stop a device for nothing.
            wasSending = peer && sending == peer;
            wasReceiving = peer && receiving == peer;
            if (wasSending)
                sending = nullptr;
            if (wasReceiving)
                receiving = nullptr;
        }
        // The pointer is null already; the call is made for its second half, which stops the
        // device.
        if (wasSending)
            setSending(nullptr);
        if (wasReceiving)
            setReceiving(nullptr);
    }
    // The road has one receiver: a peer set here takes the place of the one before, and null
    // closes the output. As in setSending(), the pointer changes under the lock and the device is
    // called outside it.
    void setReceiving(WebRtcPeer *peer)
    {
        {
            std::lock_guard guard(lock);
            receiving = peer;
        }
        if (!device)
            return;
        if (peer) {
            device->initializeRendering();
            device->startRendering();
        } else {
            device->stopRendering();
        }
    }
};

namespace {

// Its peer is made in one of two ways: by publish(), with the session's queue and events, or ahead
// of a session by startPublisher(), with a queue of its own and forwarding events. While
// `starting` is set the setters only store what they are given, and finishStart() hands it to the
// peer.
class JanusPublisher : public VideoPublisher, public std::enable_shared_from_this<JanusPublisher> {
public:
    // Holds the shared state weakly, so a publisher that outlives its client does not keep the
    // sound road and the network line alive; the uses below check that it is still there.
    JanusPublisher(const JanusSettings &settings, std::weak_ptr<JanusVideoClient::Shared> sound)
        : colour(settings.colour)
        , label(settings.label)
        , sound(std::move(sound))
    {
    }
    // Follows the cameras as they come and go, from its making on.
    void watchCameras()
    {
        // Cannot be part of the constructor: weak_from_this() is empty until a shared pointer owns
        // the object. Asking for the cameras here may also be what starts the watching.
        const auto road = sound.lock();
        if (Cameras *watched = road ? road->cameras() : nullptr)
            camerasKey = watched->listen([weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->camerasCameOrWent();
            });
    }
    ~JanusPublisher() override
    {
        // Looks at the watcher directly instead of through cameras(), which would make one just to
        // take a listener off it. A key of 0 stands for no listener.
        if (const auto road = sound.lock(); road && road->watchedCameras && camerasKey)
            road->watchedCameras->forget(camerasKey);
        // The starter thread works on the peer through a bare pointer, so it has to be over before
        // anything below may free the peer.
        settle();
        // The sound road lets go of the peer before the peer is freed, or the device's thread
        // could still be using it.
        if (const auto road = sound.lock())
            road->forget(peer.get());
        peer.reset();
        // Closed after the peer has gone, since the peer was made with this queue. There is one
        // only if the publisher was started ahead.
        if (ownQueue)
            ownQueue->close();
    }
    bool publishAudio() const override { return audio; }
    void setPublishAudio(bool on) override
    {
        // Stored before anything else, so that a peer not made yet, or still starting, gets the
        // value later from publish() or finishStart().
        audio = on;
        if (peer && !starting)
            peer->setAudioOn(on);
    }
    bool publishVideo() const override { return video; }
    void setPublishVideo(bool on) override
    {
        // Noted before the value is overwritten: the peer is told in any case, but the other
        // participants hear of it only when it really changed.
        const bool changed = video != on;
        video = on;
        if (peer && !starting)
            peer->setVideoOn(on);
        if (changed && videoChanged)
            videoChanged(on);
    }
    VideoCameraPosition cameraPosition() const override { return position; }
    void setCameraPosition(VideoCameraPosition value) override
    {
        // pickCamera() reads the position, so it has to be set first; the same holds in
        // stepCamera().
        position = value;
        send(pickCamera(false));
    }
    // Counted whether or not they may be used: a flip without leave asks for it.
    int cameraCount() const override
    {
        const auto road = sound.lock();
        return road ? int(road->allCameras().size()) : 0;
    }
    bool camerasHavePositions() const override
    {
        // The qualified name is needed: inside the class the plain name finds this member, which
        // takes no argument, and hides the free function.
        const auto road = sound.lock();
        return road && Platform::camerasHavePositions(road->allCameras());
    }
    void stepCamera() override
    {
        // The wanted side flips even when no camera changes. `step` then tells the chooser that a
        // change was asked for, unlike the picks made when the list or the position changes.
        position = position == VideoCameraPosition::front ? VideoCameraPosition::back : VideoCameraPosition::front;
        send(pickCamera(true));
    }
    void setCamerasChanged(std::function<void()> changed) override { camerasChanged = std::move(changed); }

    std::vector<Camera> usableCameras() const
    {
        const auto road = sound.lock();
        return road ? road->usableCameras() : std::vector<Camera>();
    }
    CameraDevice pickCamera(bool step) const { return chooseCamera(usableCameras(), position, camera, step); }
    // Sends that camera (or the generated picture) from now on; a peer still starting takes it once started.
    void send(CameraDevice next)
    {
        // Every change in the camera list comes through here; a camera that is still the pick is
        // left running undisturbed.
        if (next == camera)
            return;
        camera = std::move(next);
        if (peer && !starting)
            peer->setCamera(camera);
    }
    void camerasCameOrWent()
    {
        // The pick comes before the listener, so whoever is told of the change finds the publisher
        // already on its new camera.
        send(pickCamera(false));
        if (camerasChanged)
            camerasChanged();
    }
    // While the starter thread has the peer there is no picture to give, and the caller gets the
    // same empty image as with no peer at all.
    QImage latestFrame() const override { return peer && !starting ? peer->latestFrame() : QImage(); }
    std::shared_ptr<const VideoPicture> latestPicture() const override
    {
        return peer && !starting ? peer->latestPicture() : nullptr;
    }
    void setFrameListener(std::function<void()> listener) override
    {
        // Kept here as well as in the peer, because the listener may be set before there is a peer
        // and has to reach one that is made later.
        frameListener = std::move(listener);
        if (peer && !starting)
            peer->setFrameListener(frameListener);
    }
    void setFrameBox(QSize box) override
    {
        frameBox = box;
        if (peer && !starting)
            peer->setFrameBox(box);
    }

    // These hold what was last asked for, apart from any peer, so that they outlive one peer and
    // are applied to the next.
    bool audio = true;
    bool video = true;
    VideoCameraPosition position = VideoCameraPosition::front;
    CameraDevice camera; // being sent; none: the generated picture
    int camerasKey = 0;
    std::function<void()> camerasChanged;
    double tone = 0;
    std::uint32_t colour;
    QString label;
    std::weak_ptr<JanusVideoClient::Shared> sound;
    // Null before a start or a publication, after a failed start, and once a session has dropped
    // the publisher. While `starting` is set it exists but belongs to the starter thread.
    std::unique_ptr<WebRtcPeer> peer;
    std::function<void(bool)> videoChanged; // the session that publishes it tells the others
    std::function<void()> frameListener;
    QSize frameBox;

    // A publisher started ahead of any session: its picture, sound, encoders and offer are ready, and what its peer
    // says waits here until a session publishes it.
    bool ahead = false;
    // Its pipeline is being started off the main thread; the peer is not touched here until that is done.
    bool starting = false;
    std::thread starter;
    std::function<void(WebRtcPeer *)> started; // what the publishing session does with the peer once it is there

    // Waits for the starter thread to end, after which the main thread may touch the peer even if
    // finishStart() is still queued. It costs nothing when no start is under way, but during one
    // the caller waits for the rest of it.
    void settle()
    {
        if (starter.joinable())
            starter.join();
        starting = false;
    }

    // The started peer is the main thread's again.
    void finishStart(bool ok, const QString &failure)
    {
        // The wait is short here: posting this call was the last thing the starter thread did.
        settle();
        if (!peer) // dropped by its session meanwhile
            return;
        if (!ok) {
            qCWarning(lcVideo) << "the publisher did not start:" << failure;
            // With the peer gone and `ahead` cleared, a later publish() takes its ordinary way and
            // makes a new peer instead of binding to one that is not there.
            peer.reset();
            ahead = false;
            if (bound.failed)
                bound.failed(failure);
            return;
        }
        // The setters left the peer alone while it was starting, so all they stored is handed over
        // now in one go.
        peer->setFrameListener(frameListener);
        peer->setFrameBox(frameBox);
        peer->setAudioOn(audio);
        peer->setVideoOn(video);
        peer->setTone(tone);
        peer->setCamera(camera); // the cameras may have changed while it started
        // Set only when a session published during the start, and taken out before it runs, so it
        // runs once. A session that publishes later puts the peer on the sound road itself.
        if (const auto then = std::exchange(started, nullptr))
            then(peer.get());
    }
    // Needed because a publisher started ahead has no session yet whose queue its peer could post
    // to. A second start uses it again.
    std::shared_ptr<MainThreadQueue> ownQueue;
    WebRtcPeer::Events bound; // the publishing session's
    // What the peer said before a session was bound: one description, the candidates in the order
    // they came, and whether gathering had ended. bind() empties all three.
    std::optional<std::pair<QString, QString>> heldDescription;
    QList<std::pair<unsigned, QString>> heldCandidates;
    bool heldGathered = false;

    WebRtcPeer::Events forwarding()
    {
        // The peer keeps these events for life, so they look up `bound` each time one fires: the
        // same event is stored before a session binds and goes straight to the session afterwards.
        // The weak pointer keeps the peer from owning the publisher that owns it.
        WebRtcPeer::Events events;
        std::weak_ptr<JanusPublisher> weak = weak_from_this();
        events.localDescription = [weak](const QString &type, const QString &sdp) {
            if (auto self = weak.lock()) {
                if (self->bound.localDescription)
                    self->bound.localDescription(type, sdp);
                else
                    self->heldDescription = std::pair(type, sdp);
            }
        };
        events.localCandidate = [weak](unsigned mline, const QString &candidate) {
            if (auto self = weak.lock()) {
                if (self->bound.localCandidate)
                    self->bound.localCandidate(mline, candidate);
                else
                    self->heldCandidates.append({mline, candidate});
            }
        };
        events.gatheringDone = [weak] {
            if (auto self = weak.lock()) {
                if (self->bound.gatheringDone)
                    self->bound.gatheringDone();
                else
                    self->heldGathered = true;
            }
        };
        // Not held back like the others: a data channel cannot open before descriptions have been
        // exchanged, and that takes a bound session.
        events.dataOpen = [weak] {
            if (auto self = weak.lock(); self && self->bound.dataOpen)
                self->bound.dataOpen();
        };
        // The else covers two cases, a publisher already gone and one that no session has bound;
        // in both there is nobody to tell but the log.
        events.failed = [weak](const QString &text) {
            if (auto self = weak.lock(); self && self->bound.failed)
                self->bound.failed(text);
            else
                qCWarning(lcVideo) << "publisher failed:" << text;
        };
        return events;
    }

    // A session takes the publisher started ahead: what its peer said meanwhile goes out now, in order.
    void bind(WebRtcPeer::Events events)
    {
        // In place before anything held is passed on, so events that come from now on go straight
        // to the session and are not stored where nobody would look again.
        bound = std::move(events);
        ahead = false;
        // The description goes first because the candidates belong to it: both travel in the
        // publisher handle's lane, so the server gets them in this order.
        if (const auto description = std::exchange(heldDescription, std::nullopt);
            description && bound.localDescription)
            bound.localDescription(description->first, description->second);
        for (const auto &[mline, candidate] : std::exchange(heldCandidates, {}))
            if (bound.localCandidate)
                bound.localCandidate(mline, candidate);
        if (std::exchange(heldGathered, false) && bound.gatheringDone)
            bound.gatheringDone();
    }
};

// Mostly a passive holder that the session drives: it has no handle until the server has attached
// one, and no peer until the server's offer arrives. Until then the listener and the frame box are
// only kept.
class JanusSubscriber : public VideoSubscriber, public std::enable_shared_from_this<JanusSubscriber> {
public:
    JanusSubscriber(VideoStreamRef stream, std::weak_ptr<VideoSubscriberDelegate> delegate,
                    std::weak_ptr<JanusVideoClient::Shared> sound)
        : subscribed(std::move(stream))
        , delegate(delegate)
        , sound(std::move(sound))
    {
    }
    ~JanusSubscriber() override
    {
        // The peer is a member and is freed after this body, so the sound road has let go of it by
        // then.
        if (const auto road = sound.lock())
            road->forget(peer.get());
    }
    VideoStreamRef stream() const override { return subscribed; }
    QImage latestFrame() const override { return peer ? peer->latestFrame() : QImage(); }
    std::shared_ptr<const VideoPicture> latestPicture() const override
    {
        return peer ? peer->latestPicture() : nullptr;
    }
    void setFrameListener(std::function<void()> listener) override
    {
        frameListener = std::move(listener);
        if (peer)
            peer->setFrameListener(frameListener);
    }
    void setFrameBox(QSize box) override
    {
        frameBox = box;
        if (peer)
            peer->setFrameBox(box);
    }

    // Events reach the delegate from the event loop, never inside the call that caused them, and not at all once
    // the subscriber or its delegate has gone.
    void deliver(std::function<void(VideoSubscriberDelegate &, JanusSubscriber &)> event)
    {
        // The target is looked up when the event runs, not when it is queued, and both shared
        // pointers are held during the call.
        QTimer::singleShot(0, QCoreApplication::instance(), [weak = weak_from_this(), event = std::move(event)] {
            auto self = weak.lock();
            auto target = self ? self->delegate.lock() : nullptr;
            if (target)
                event(*target, *self);
        });
    }

    VideoStreamRef subscribed;
    std::weak_ptr<VideoSubscriberDelegate> delegate;
    std::weak_ptr<JanusVideoClient::Shared> sound;
    std::unique_ptr<WebRtcPeer> peer;
    // The server's handle for this subscription as text; empty until the attach is answered and
    // again once detached.
    QString handle;
    // Keeps subscriberDidConnect to one call, since both the connection's state and the first
    // media can bring it about.
    bool connected = false;
    // Starts as on, because a publisher announces only changes; a repeated state is compared with
    // this and dropped.
    bool videoOn = true;
    // A meter for the time without a peer, so that asking for one works before the first offer and
    // after the end too.
    AudioMeter silent;
    std::function<void()> frameListener;
    QSize frameBox;
};

// One session in one room: a session of the server's API with a publisher handle (this participant), and one more
// handle per subscribed stream. Requests go out one at a time, so the server sees them in order; events come from a
// long poll.
class JanusSession : public VideoSession, public std::enable_shared_from_this<JanusSession> {
public:
    JanusSession(std::shared_ptr<JanusVideoClient::Shared> shared, QString room,
                 std::weak_ptr<VideoSessionDelegate> delegate)
        : shared(std::move(shared))
        , room(std::move(room))
        , delegate(delegate)
        , queue(MainThreadQueue::make())
    {
        // `this->` is needed: the parameter of the same name hides the member and has been moved
        // from by now.
        keepalive.setInterval(this->shared->settings.keepalive);
        // The context object ends with the session and takes the connection with it, so the timer
        // cannot call into a session that has gone.
        QObject::connect(&keepalive, &QTimer::timeout, &context, [this] {
            if (!janusSession.isEmpty())
                send(QJsonObject{{QStringLiteral("janus"), QStringLiteral("keepalive")}}, {}, {});
        });
    }

    ~JanusSession() override
    {
        // The peers' events capture this session as a bare pointer, so their queue is closed
        // before anything they would touch is taken down.
        queue->close();
        cut();
    }

    QString sessionId() const override { return room; }
    VideoConnectionRef connection() const override { return own; }
    VideoConnectionStatus connectionStatus() const override { return status; }

    bool connect(const QString &value, VideoError *error) override
    {
        // A session that failed may connect again; one that is connecting, connected or
        // disconnecting may not.
        if (status != VideoConnectionStatus::notConnected && status != VideoConnectionStatus::failed) {
            if (error)
                *error = {1004, QStringLiteral("the session is already connected")};
            return false;
        }
        if (value.isEmpty()) {
            if (error)
                *error = {1004, QStringLiteral("no token")};
            return false;
        }
        token = value;
        // Set before the steps below, because the handle's answer joins the room only if it finds
        // the session connecting; takeArrived() may run that answer within this very call. After
        // an earlier failure `opening` is broken, so open() starts afresh.
        status = VideoConnectionStatus::connecting;
        // A readied connection only joins, as soon as its handle is there. The handle may have come already and
        // wait behind the work this thread has queued (the call's screens): it is taken now, and joins now.
        if (opening == Opening::opening)
            http->takeArrived();
        else if (opening == Opening::open)
            join();
        else
            open();
        return true;
    }

    // The server's session and the publisher's handle, readied before the room is known (a spare) or as the first
    // steps of connecting.
    void open()
    {
        opening = Opening::opening;
        // The publisher's handle is asked for as soon as the server's session is there, from the network thread:
        // this thread is often still building the call's screen then.
        const QUrl base = shared->settings.url;
        // Built here, on the main thread, so that the follow-up lambda needs nothing but two
        // copied values: it runs on the network thread, where this session must not be touched.
        QJsonObject attachBody = attachRequest();
        attachBody.insert(QStringLiteral("transaction"), newTransaction());
        const QByteArray attach = QJsonDocument(attachBody).toJson(QJsonDocument::Compact);
        // Giving nothing back ends the chain: no attach is sent and `attached` is not called. The
        // same answer also reaches `created`, or the refusal handling in answered(), and the
        // failure is dealt with there.
        auto follow = [base, attach](const QByteArray &answer) -> std::optional<JanusHttp::Next> {
            const QJsonObject reply = QJsonDocument::fromJson(answer).object();
            const QString id = madeId(reply);
            if (reply.value(QStringLiteral("janus")).toString() != QLatin1String("success") || id.isEmpty())
                return std::nullopt;
            QUrl url = base;
            url.setPath(url.path() + QLatin1Char('/') + id);
            return JanusHttp::Next{url, attach};
        };
        // Runs before `attached`, as answers are handed over in the order they came. If it fails,
        // cut() forgets the requests still waiting, so `attached` does not run on a dead session.
        auto created = [this](const QJsonObject &reply) {
            janusSession = madeId(reply);
            if (janusSession.isEmpty()) {
                if (status == VideoConnectionStatus::connecting)
                    return connectFailed(1006, QStringLiteral("the media server made no session"));
                // A spare has nobody to tell. Cutting it marks it broken, and makeSession() will
                // then pass it over.
                return cut();
            }
            // Listening starts with the server's session, ahead of the join, because what the room
            // says to the join comes back as an event.
            poll();
            keepalive.start();
        };
        auto attached = [this](const QJsonObject &reply) {
            publisherHandle = madeId(reply);
            if (publisherHandle.isEmpty()) {
                if (status == VideoConnectionStatus::connecting)
                    return connectFailed(1006, QStringLiteral("the media server made no handle"));
                return cut();
            }
            // For a spare this is the end of the readying: it waits here until connect() joins.
            opening = Opening::open;
            if (status == VideoConnectionStatus::connecting)
                join();
        };
        http->sendThen(QStringLiteral("session"), base,
                       QJsonDocument(QJsonObject{{QStringLiteral("janus"), QStringLiteral("create")},
                                                 {QStringLiteral("transaction"), newTransaction()}})
                           .toJson(QJsonDocument::Compact),
                       answered(created), follow, answered(attached));
    }

    void join()
    {
        // The HTTP answer to this says nothing of the outcome: the session counts as connected
        // only when the "joined" event reaches publisherEvent(), and a refusal by the room comes
        // there too.
        QJsonObject join{{QStringLiteral("request"), QStringLiteral("join")},
                         {QStringLiteral("ptype"), QStringLiteral("publisher")},
                         {QStringLiteral("room"), room},
                         {QStringLiteral("token"), token}};
        // The participant's name in the room, when it has one: the room's owner tells its members apart.
        if (!shared->settings.label.isEmpty())
            join.insert(QStringLiteral("display"), shared->settings.label);
        message(publisherHandle, join, {});
    }

    // A spare that is still readying or ready, and not yet anyone's.
    bool isSpare() const
    {
        // The empty room is the mark of a spare: adopt() fills it in, so the session stops being
        // one even before it connects.
        return status == VideoConnectionStatus::notConnected && room.isEmpty()
               && (opening == Opening::opening || opening == Opening::open);
    }

    // A spare becomes the session of a room.
    void adopt(QString roomName, std::weak_ptr<VideoSessionDelegate> owner)
    {
        room = std::move(roomName);
        delegate = std::move(owner);
    }

    // A spare nobody took lets go of the server's session.
    void discard()
    {
        // The timer that calls this runs on after a session has been adopted; the check makes it
        // harmless then.
        if (!isSpare())
            return;
        // Sent before cut(), which clears the session id that send() builds the URL from. The
        // request still goes out, as cut() only forgets its answer.
        if (!janusSession.isEmpty())
            send(QJsonObject{{QStringLiteral("janus"), QStringLiteral("destroy")}}, {}, {});
        cut();
    }

    // For timers that should die with the session: one bound to this object is dropped when the
    // session is destroyed.
    QObject *lifetime() { return &context; }

    bool disconnect(VideoError *error) override
    {
        if (status == VideoConnectionStatus::notConnected) {
            if (error)
                *error = {1010, QStringLiteral("the session is not connected")};
            return false;
        }
        if (!publisherHandle.isEmpty())
            message(publisherHandle, {{QStringLiteral("request"), QStringLiteral("leave")}}, {});
        if (!janusSession.isEmpty())
            send(QJsonObject{{QStringLiteral("janus"), QStringLiteral("destroy")}}, {}, {});
        // From here on publish(), subscribe() and signal() refuse, and finish() takes this state
        // as a connection that ended, so the delegate hears sessionDidDisconnect.
        status = VideoConnectionStatus::disconnecting;
        // The leave and destroy go out before the sockets close.
        QTimer::singleShot(0, &context, [this] { finish(); });
        return true;
    }

    bool publish(const std::shared_ptr<VideoPublisher> &value, VideoError *error) override
    {
        // A publisher made by something other than this client, or a null one, fails the cast and
        // is refused like a missing connection.
        auto publisherImpl = std::dynamic_pointer_cast<JanusPublisher>(value);
        if (!publisherImpl || status != VideoConnectionStatus::connected) {
            if (error)
                *error = {1010, QStringLiteral("not connected")};
            return false;
        }
        publisher = publisherImpl;
        // A publisher started ahead chose its camera when it started and has followed the list
        // since; only one without a peer picks now.
        if (!publisherImpl->peer)
            publisherImpl->camera = publisherImpl->pickCamera(false);
        const WebRtcPeer::Options options =
            shared->publisherOptions(publisherImpl->colour, publisherImpl->label, publisherImpl->camera);
        WebRtcPeer::Events events;
        // The peer's offer is what publishes: it goes out with the request, and the server's
        // answer comes back through the poll to publisherEvent(). All three kinds are named
        // whatever is switched on now, since switching later goes through the peer.
        events.localDescription = [this](const QString &type, const QString &sdp) {
            QJsonObject body{{QStringLiteral("request"), QStringLiteral("publish")},
                             {QStringLiteral("audio"), true},
                             {QStringLiteral("video"), true},
                             {QStringLiteral("data"), true}};
            message(publisherHandle, body, QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("sdp"), sdp}});
        };
        events.localCandidate = [this](unsigned mline, const QString &candidate) {
            trickle(publisherHandle, mline, candidate);
        };
        events.gatheringDone = [this] { trickleDone(publisherHandle); };
        // Signals accepted before this moment have been waiting in pendingSignals and go out now.
        events.dataOpen = [this] {
            qCDebug(lcVideo) << "data channel open";
            channelOpen = true;
            flushSignals();
        };
        events.failed = [this](const QString &text) { qCWarning(lcVideo) << "publisher failed:" << text; };
        if (publisherImpl->ahead) {
            publisherImpl->bind(std::move(events));
        } else {
            // Without a start ahead the pipeline is started here and the main thread waits for it.
            // If that fails the peer is dropped again, so another attempt begins clean.
            publisherImpl->peer = std::make_unique<WebRtcPeer>(options, events, queue);
            QString failure;
            if (!publisherImpl->peer->start(&failure)) {
                publisherImpl->peer.reset();
                if (error)
                    *error = {1500, failure};
                return false;
            }
        }
        publisherImpl->videoChanged = [this](bool on) { sendControl(on); };
        // The starter thread still has the peer, so the calls below must not touch it.
        // finishStart() makes them instead and then runs `started`.
        if (publisherImpl->starting) {
            // Still being built: it sends once it is there.
            publisherImpl->started = [shared = shared](WebRtcPeer *peer) { shared->setSending(peer); };
            return true;
        }
        // Values stored while there was no peer. For a publisher started ahead they have been
        // applied once already, and setting them again changes nothing.
        publisherImpl->peer->setFrameListener(publisherImpl->frameListener);
        publisherImpl->peer->setFrameBox(publisherImpl->frameBox);
        publisherImpl->peer->setAudioOn(publisherImpl->audio);
        publisherImpl->peer->setVideoOn(publisherImpl->video);
        publisherImpl->peer->setTone(publisherImpl->tone);
        shared->setSending(publisherImpl->peer.get());
        return true;
    }

    bool unpublish(const std::shared_ptr<VideoPublisher> &value, VideoError *error) override
    {
        auto publisherImpl = std::dynamic_pointer_cast<JanusPublisher>(value);
        // The null test is not covered by the comparison: with nothing published both sides would
        // be null and count as equal.
        if (!publisherImpl || publisherImpl != publisher.lock()) {
            if (error)
                *error = {1113, QStringLiteral("not published in this session")};
            return false;
        }
        // Sent first, while the connection still counts as up; dropPublisher() then frees the peer
        // at once without waiting for an answer.
        if (!publisherHandle.isEmpty() && status == VideoConnectionStatus::connected)
            message(publisherHandle, {{QStringLiteral("request"), QStringLiteral("unpublish")}}, {});
        dropPublisher();
        return true;
    }

    bool subscribe(const std::shared_ptr<VideoSubscriber> &value, VideoError *error) override
    {
        auto subscriberImpl = std::dynamic_pointer_cast<JanusSubscriber>(value);
        if (!subscriberImpl || status != VideoConnectionStatus::connected || !subscriberImpl->subscribed) {
            if (error)
                *error = {1010, QStringLiteral("not connected")};
            return false;
        }
        const QString feed = subscriberImpl->subscribed->streamId;
        // Only streams the room has announced can be subscribed to; one withdrawn meanwhile is
        // refused here and no handle is asked for.
        if (!streams.contains(feed)) {
            if (error)
                *error = {1112, QStringLiteral("no such stream")};
            return false;
        }
        // Attaching takes a round trip, during which the caller may let go of the subscriber; a
        // strong reference would keep it alive for nothing.
        std::weak_ptr<JanusSubscriber> weak = subscriberImpl;
        attach([this, weak, feed](const QString &handle) {
            auto subscriberImpl = weak.lock();
            if (!subscriberImpl)
                return;
            // Recorded before the join goes out, because the server's offer is matched to the
            // subscriber by this handle when it comes through the poll.
            subscriberImpl->handle = handle;
            subscribers[handle] = subscriberImpl;
            QJsonObject join{{QStringLiteral("request"), QStringLiteral("join")},
                             {QStringLiteral("ptype"), QStringLiteral("subscriber")},
                             {QStringLiteral("room"), room},
                             {QStringLiteral("token"), token},
                             {QStringLiteral("private_id"), privateId},
                             {QStringLiteral("streams"), QJsonArray{QJsonObject{{QStringLiteral("feed"), feed}}}}};
            if (privateId.isUndefined())
                join.remove(QStringLiteral("private_id"));
            message(handle, join, {});
        });
        // Means that the subscription was asked for. Whether it came about is told to the
        // subscriber's delegate later.
        return true;
    }

    bool unsubscribe(const std::shared_ptr<VideoSubscriber> &value, VideoError *error) override
    {
        auto subscriberImpl = std::dynamic_pointer_cast<JanusSubscriber>(value);
        // The handle is empty until the attach has been answered, and a subscriber counts as not
        // subscribed until then.
        if (!subscriberImpl || subscriberImpl->handle.isEmpty() || !subscribers.contains(subscriberImpl->handle)) {
            if (error)
                *error = {1113, QStringLiteral("not subscribed in this session")};
            return false;
        }
        detachSubscriber(subscriberImpl->handle, true);
        return true;
    }

    bool signal(const QString &type, const QString &data, const VideoConnectionRef &to, VideoError *error) override
    {
        if (status != VideoConnectionStatus::connected || !own) {
            if (error)
                *error = {1010, QStringLiteral("not connected")};
            return false;
        }
        // An empty "to" means everyone. The data channel takes the message to all who subscribe to
        // this publisher, and received() on the other side drops what is meant for another.
        QJsonObject envelope{{QStringLiteral("kind"), QStringLiteral("signal")},
                             {QStringLiteral("to"), to ? to->connectionId : QString()},
                             {QStringLiteral("type"), type},
                             {QStringLiteral("data"), data}};
        // Bounds what can pile up while the channel is not open: with 64 messages waiting the next
        // signal is refused and nothing is queued. Camera notices from sendControl() share the
        // queue but are not refused.
        if (pendingSignals.size() >= 64) {
            if (error)
                *error = {1413, QStringLiteral("too many signals waiting")};
            return false;
        }
        pendingSignals.push_back(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
        flushSignals();
        // A session does not subscribe to its own stream, so a signal to everyone would not come
        // back; the sender is given its copy here.
        if (!to)
            deliver([type, data, from = own](VideoSessionDelegate &target, JanusSession &session) {
                target.sessionReceivedSignal(session, type, from, data);
            });
        return true;
    }

    void vanish()
    {
        // Ends the session without a word to either side: abortAll() cuts even requests already
        // queued, so no leave or destroy is sent, and the delegate is not told.
        status = VideoConnectionStatus::notConnected;
        http->abortAll();
        cut();
    }

private:
    // Events reach the delegate from the event loop, in order, never inside the call that caused them, and not at
    // all once the session or its delegate has gone; the delegate may drop the session from inside one.
    void deliver(std::function<void(VideoSessionDelegate &, JanusSession &)> event)
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [weak = weak_from_this(), event = std::move(event)] {
            // Holds the session until the event returns, which is what lets the delegate drop its
            // last reference from inside.
            auto self = weak.lock();
            auto target = self ? self->delegate.lock() : nullptr;
            if (target)
                event(*target, *self);
        });
    }

    // Requests go out on the client's network thread: those of one handle one after another, in order (a handle's
    // trickled candidates follow its description), those of the session and of other handles side by side.
    void send(QJsonObject body, QString handle, std::function<void(const QJsonObject &)> done)
    {
        body.insert(QStringLiteral("transaction"), newTransaction());
        QString path;
        if (body.value(QStringLiteral("janus")).toString() != QLatin1String("create")) {
            path = QLatin1Char('/') + janusSession;
            if (!handle.isEmpty())
                path += QLatin1Char('/') + handle;
        }
        // With a base path of /janus, session 12 and handle 34 the request goes to /janus/12/34,
        // and one for the session alone to /janus/12.
        QUrl url = shared->settings.url;
        url.setPath(url.path() + path);
        const QString lane = handle.isEmpty() ? QStringLiteral("session") : handle;
        http->send(lane, url, QJsonDocument(body).toJson(QJsonDocument::Compact), answered(std::move(done)));
    }

    // What becomes of an answer: a lost server, a refusal, or the request's own handling.
    JanusHttp::Done answered(std::function<void(const QJsonObject &)> done)
    {
        // The bare `this` is sound because the session owns its JanusHttp, which hands over no
        // answer after its end. Answers arrive on the main thread.
        return [this, done = std::move(done)](const JanusHttp::Answer &reply) {
            // Any request that fails in transport counts as losing the server, a keepalive as much
            // as a join; lost() works out what that means in the present state.
            if (reply.transportFailed) {
                qCWarning(lcVideo) << "media server request failed";
                lost();
                return;
            }
            const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
            if (answer.value(QStringLiteral("janus")).toString() == QLatin1String("error")) {
                const int code = answer.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt();
                qCWarning(lcVideo) << "media server refused a request:" << code;
                // A refusal is final only while connecting or for a spare. In a connected session
                // it is logged and the call goes on.
                if (status == VideoConnectionStatus::connecting)
                    connectFailed(code, QStringLiteral("the media server refused the session"));
                else if (isSpare())
                    cut();
            } else if (done) {
                // Reached for every answer that is not an error, so whoever needs an id from it
                // has to check that there is one.
                done(answer);
            }
        };
    }

    void attach(std::function<void(const QString &)> done)
    {
        send(attachRequest(), {}, [done = std::move(done)](const QJsonObject &reply) { done(madeId(reply)); });
    }

    void message(const QString &handle, const QJsonObject &body, const QJsonObject &jsep)
    {
        QJsonObject request{{QStringLiteral("janus"), QStringLiteral("message")}, {QStringLiteral("body"), body}};
        // "jsep" is Janus's name for the session description; requests without an offer or answer
        // leave it out altogether.
        if (!jsep.isEmpty())
            request.insert(QStringLiteral("jsep"), jsep);
        send(request, handle, {});
    }

    void trickle(const QString &handle, unsigned mline, const QString &candidate)
    {
        qCDebug(lcVideo).noquote() << "local candidate" << candidate;
        send(QJsonObject{{QStringLiteral("janus"), QStringLiteral("trickle")},
                         {QStringLiteral("candidate"), QJsonObject{{QStringLiteral("sdpMLineIndex"), int(mline)},
                                                                   {QStringLiteral("candidate"), candidate}}}},
             handle, {});
    }

    // Tells the server that no more candidates will come. It uses the handle's own lane, so it
    // cannot overtake the last candidate.
    void trickleDone(const QString &handle)
    {
        send(QJsonObject{{QStringLiteral("janus"), QStringLiteral("trickle")},
                         {QStringLiteral("candidate"), QJsonObject{{QStringLiteral("completed"), true}}}},
             handle, {});
    }

    // Events.
    void poll()
    {
        // One poll is out at a time: the next is sent only after the events of the last have been
        // handled, which keeps them in order.
        if (janusSession.isEmpty())
            return;
        QUrl url = shared->settings.url;
        url.setPath(url.path() + QLatin1Char('/') + janusSession);
        // Lets one answer carry up to ten events. It may then be an array, while a single event
        // may come as a plain object, so both forms are read below.
        url.setQuery(QStringLiteral("maxev=10"));
        // The poll has a lane to itself: the server holds it open until something happens, which
        // would block anything queued behind it. The null body makes it a get.
        polling = http->send(QStringLiteral("events"), url, QByteArray(), [this](const JanusHttp::Answer &reply) {
            // Cleared first, so that a cut() brought on by one of the events does not try to abort
            // a request that is already over.
            polling = 0;
            if (reply.transportFailed) {
                lost();
                return;
            }
            const QJsonDocument document = QJsonDocument::fromJson(reply.body);
            const QJsonArray events = document.isArray() ? document.array() : QJsonArray{document.object()};
            for (const QJsonValue &event : events) {
                handle(event.toObject());
                // An event may have ended the session, and cut() clears the id. The remaining
                // events of the batch are then dropped and no new poll is sent.
                if (janusSession.isEmpty())
                    return;
            }
            poll();
        });
    }

    void handle(const QJsonObject &event)
    {
        const QString kind = event.value(QStringLiteral("janus")).toString();
        const QString sender = idText(event.value(QStringLiteral("sender")));
        if (kind == QLatin1String("timeout")) {
            lost();
            return;
        }
        // Keepalives and notices about the server's own side of a connection end here; only
        // plug-in events carry room news or descriptions.
        if (kind != QLatin1String("event"))
            return;
        const QJsonObject data =
            event.value(QStringLiteral("plugindata")).toObject().value(QStringLiteral("data")).toObject();
        const QJsonObject jsep = event.value(QStringLiteral("jsep")).toObject();
        // The level is checked up front so that the description is not split into lines when
        // nobody logs them. mid(2) drops the leading "a=" or "m=".
        if (lcVideo().isDebugEnabled())
            for (const QString &line : jsep.value(QStringLiteral("sdp")).toString().split(QStringLiteral("\r\n")))
                if (line.startsWith(QLatin1String("a=candidate")) || line.startsWith(QLatin1String("m=")))
                    qCDebug(lcVideo).noquote() << "server candidate" << line.mid(2);
        // Events are told apart by the handle they come from: the publisher's own handle also
        // brings the news of the room, the others one subscription each.
        if (sender == publisherHandle)
            publisherEvent(data, jsep);
        else if (subscribers.contains(sender))
            subscriberEvent(sender, data, jsep);
    }

    void publisherEvent(const QJsonObject &data, const QJsonObject &jsep)
    {
        const QString what = data.value(QStringLiteral("videoroom")).toString();
        // While connecting this is the room's refusal and ends the attempt. Later errors concern a
        // single request and are only logged.
        if (data.contains(QStringLiteral("error_code"))) {
            const int code = data.value(QStringLiteral("error_code")).toInt();
            if (status == VideoConnectionStatus::connecting)
                return connectFailed(code, QStringLiteral("the room refused the connection"));
            qCWarning(lcVideo) << "media server error:" << code;
            return;
        }
        if (what == QLatin1String("joined")) {
            // The own id is set before the lists below are read, because joining() and
            // publishers() use it to leave this participant out.
            ownId = idText(data.value(QStringLiteral("id")));
            privateId = data.value(QStringLiteral("private_id"));
            own = std::make_shared<const VideoConnection>(VideoConnection{ownId, {}});
            status = VideoConnectionStatus::connected;
            // Queued before the participants and streams, and events keep their order, so the
            // delegate hears of the connection before it hears of anyone in the room.
            deliver([](VideoSessionDelegate &target, JanusSession &session) { target.sessionDidConnect(session); });
            for (const QJsonValue &attendee : data.value(QStringLiteral("attendees")).toArray())
                joining(attendee.toObject());
            publishers(data.value(QStringLiteral("publishers")).toArray());
        } else if (what == QLatin1String("event")) {
            // One event can carry several of these, so each is tested for itself. An id that is
            // not known here changes nothing.
            if (data.contains(QStringLiteral("joining")))
                joining(data.value(QStringLiteral("joining")).toObject());
            if (data.contains(QStringLiteral("publishers")))
                publishers(data.value(QStringLiteral("publishers")).toArray());
            if (data.contains(QStringLiteral("unpublished")))
                unpublished(idText(data.value(QStringLiteral("unpublished"))));
            if (data.contains(QStringLiteral("leaving")))
                leaving(idText(data.value(QStringLiteral("leaving"))));
            if (data.contains(QStringLiteral("kicked")))
                leaving(idText(data.value(QStringLiteral("kicked"))));
            // The description on the publisher's handle is the server's answer to the offer that
            // went out with the publish request.
            if (!jsep.isEmpty()) {
                if (auto publisherImpl = publisher.lock(); publisherImpl && publisherImpl->peer) {
                    // A publisher started ahead may still be returning from its start on its own thread.
                    if (publisherImpl->starting)
                        publisherImpl->settle();
                    publisherImpl->peer->setRemoteDescription(jsep.value(QStringLiteral("type")).toString(),
                                                              jsep.value(QStringLiteral("sdp")).toString());
                }
            }
        } else if (what == QLatin1String("destroyed")) {
            // The end of the room is the call's regular end, so a connected delegate hears
            // sessionDidDisconnect, not a failure.
            lost(false);
        }
    }

    void joining(const QJsonObject &participant)
    {
        const QString id = idText(participant.value(QStringLiteral("id")));
        // The same participant can be named by the attendee list, a joining notice and a publisher
        // entry; only the first mention makes a connection, and this side's own id makes none.
        if (id.isEmpty() || id == ownId || connections.contains(id))
            return;
        auto connectionRef = std::make_shared<const VideoConnection>(
            VideoConnection{id, participant.value(QStringLiteral("display")).toString()});
        connections[id] = connectionRef;
        deliver([connectionRef](VideoSessionDelegate &target, JanusSession &session) {
            target.sessionConnectionCreated(session, connectionRef);
        });
    }

    void publishers(const QJsonArray &list)
    {
        for (const QJsonValue &value : list) {
            const QJsonObject participant = value.toObject();
            const QString id = idText(participant.value(QStringLiteral("id")));
            // A stream listed again is left alone: it keeps the kinds found at its first listing
            // until it is unpublished.
            if (id.isEmpty() || id == ownId || streams.contains(id))
                continue;
            // A publisher need not have been announced before. Its connection is made first, so
            // the lookup below finds it and the delegate hears of the connection before the
            // stream.
            joining(participant);
            // One entry of a kind is enough: a list of audio, video and data gives true for both,
            // and a list of data alone gives false for both.
            bool audio = false;
            bool video = false;
            for (const QJsonValue &media : participant.value(QStringLiteral("streams")).toArray()) {
                const QString type = media.toObject().value(QStringLiteral("type")).toString();
                audio = audio || type == QLatin1String("audio");
                video = video || type == QLatin1String("video");
            }
            auto stream = std::make_shared<const VideoStream>(VideoStream{
                id, connections.value(id), participant.value(QStringLiteral("display")).toString(), audio, video});
            streams[id] = stream;
            deliver([stream](VideoSessionDelegate &target, JanusSession &session) {
                target.sessionStreamCreated(session, stream);
            });
        }
    }

    void unpublished(const QString &id)
    {
        // take() gives null for an unknown id, so a participant who unpublishes and then leaves
        // has the stream's end reported once.
        const auto stream = streams.take(id);
        if (!stream)
            return;
        for (auto it = subscribers.begin(); it != subscribers.end();) {
            auto subscriberImpl = it->second.lock();
            // Taken before the detach, which erases the current entry; in a std::map the iterators
            // to other entries stay valid. Entries whose subscriber has been released are cleared
            // out on the way.
            auto next = std::next(it);
            if (!subscriberImpl || subscriberImpl->subscribed->streamId == id)
                detachSubscriber(it->first, true);
            it = next;
        }
        deliver([stream](VideoSessionDelegate &target, JanusSession &session) {
            target.sessionStreamDestroyed(session, stream);
        });
    }

    void leaving(const QString &id)
    {
        // The stream goes before its connection, the reverse of how they were announced.
        unpublished(id);
        const auto connectionRef = connections.take(id);
        if (connectionRef)
            deliver([connectionRef](VideoSessionDelegate &target, JanusSession &session) {
                target.sessionConnectionDestroyed(session, connectionRef);
            });
    }

    void subscriberEvent(const QString &handle, const QJsonObject &data, const QJsonObject &jsep)
    {
        // handle() has checked that the entry exists; the index would otherwise add an empty one.
        // The subscriber itself may have been released, and its handle is then given back to the
        // server.
        auto subscriberImpl = subscribers[handle].lock();
        if (!subscriberImpl)
            return detachSubscriber(handle, true);
        if (data.contains(QStringLiteral("error_code"))) {
            const VideoError error{data.value(QStringLiteral("error_code")).toInt(),
                                   QStringLiteral("the media server refused the subscription (%1)")
                                       .arg(data.value(QStringLiteral("error_code")).toInt())};
            // The peer and the handle are gone before the failure is delivered, so the delegate
            // can act on a subscriber that is already detached.
            detachSubscriber(handle, true);
            subscriberImpl->deliver([error](VideoSubscriberDelegate &target, JanusSubscriber &subscriber) {
                target.subscriberDidFail(subscriber, error);
            });
            return;
        }
        // Only the first offer builds a peer. Events without a description, such as confirmations,
        // and later offers are passed over.
        if (jsep.value(QStringLiteral("type")).toString() != QLatin1String("offer") || subscriberImpl->peer)
            return;
        WebRtcPeer::Options options;
        options.sender = false;
        options.latencyMs = shared->settings.latencyMs;
        options.iceAddress = shared->settings.iceAddress;
        options.label = shared->settings.label;
        WebRtcPeer::Events events;
        std::weak_ptr<JanusSubscriber> weak = subscriberImpl;
        // Here the description is this side's answer, and "start" is the request that takes it to
        // the video room. The handle is captured as a copy, because the subscriber's own field is
        // emptied on detaching.
        events.localDescription = [this, handle](const QString &type, const QString &sdp) {
            message(handle, {{QStringLiteral("request"), QStringLiteral("start")}},
                    QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("sdp"), sdp}});
        };
        events.localCandidate = [this, handle](unsigned mline, const QString &candidate) {
            trickle(handle, mline, candidate);
        };
        events.gatheringDone = [this, handle] { trickleDone(handle); };
        // The subscriber is connected once its media can flow (ICE and DTLS are up), so that whoever waits for it
        // gets ready while the first picture is still in the jitter buffer; its first media counts too, should the
        // connection's state come later.
        auto connect = [weak] {
            auto subscriberImpl = weak.lock();
            // Connection state and first media both lead here; the flag lets only the first of
            // them through.
            if (!subscriberImpl || subscriberImpl->connected)
                return;
            subscriberImpl->connected = true;
            subscriberImpl->deliver([](VideoSubscriberDelegate &target, JanusSubscriber &subscriber) {
                target.subscriberDidConnect(subscriber);
            });
        };
        events.connectionState = [connect](bool up) {
            if (up)
                connect();
        };
        events.firstMedia = [weak, connect](bool video) {
            auto subscriberImpl = weak.lock();
            // For a stream with video, sound alone does not count as connected; a stream without
            // video connects on its sound.
            if (subscriberImpl && (video || !subscriberImpl->subscribed->hasVideo))
                connect();
        };
        events.dataMessage = [this, weak](const QString &text) {
            qCDebug(lcVideo) << "data message of" << text.size() << "characters";
            received(weak.lock(), text);
        };
        events.failed = [this, weak, handle](const QString &text) {
            auto subscriberImpl = weak.lock();
            qCWarning(lcVideo) << "subscriber failed:" << text;
            if (!subscriberImpl)
                return;
            detachSubscriber(handle, true);
            subscriberImpl->deliver([text](VideoSubscriberDelegate &target, JanusSubscriber &subscriber) {
                target.subscriberDidFail(subscriber, {1600, text});
            });
        };
        subscriberImpl->peer = std::make_unique<WebRtcPeer>(options, events, queue);
        QString failure;
        // Handled as a refusal by the server would be: detach, then tell the delegate. The peer is
        // freed by the detach.
        if (!subscriberImpl->peer->start(&failure)) {
            detachSubscriber(handle, true);
            subscriberImpl->deliver([failure](VideoSubscriberDelegate &target, JanusSubscriber &subscriber) {
                target.subscriberDidFail(subscriber, {1600, failure});
            });
            return;
        }
        // The listener, the frame box and the sound road are set before the offer is handed over,
        // because the answer, and with it the media, follows from that last call.
        subscriberImpl->peer->setFrameListener(subscriberImpl->frameListener);
        subscriberImpl->peer->setFrameBox(subscriberImpl->frameBox);
        shared->setReceiving(subscriberImpl->peer.get());
        subscriberImpl->peer->setRemoteDescription(QStringLiteral("offer"),
                                                   jsep.value(QStringLiteral("sdp")).toString());
    }

    // A message on a subscribed stream's data channel: the sender is the stream's participant, whatever the
    // message says of itself; a signal for another participant is dropped.
    void received(const std::shared_ptr<JanusSubscriber> &subscriberImpl, const QString &text)
    {
        if (!subscriberImpl || !own)
            return;
        // Text that is not a JSON object gives an empty one, whose kind matches nothing below, so
        // it is dropped without an error.
        const QJsonObject envelope = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString kind = envelope.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("video")) {
            const bool on = envelope.value(QStringLiteral("on")).toBool();
            // A publisher may repeat its state; only a change is passed on.
            if (on == subscriberImpl->videoOn)
                return;
            subscriberImpl->videoOn = on;
            subscriberImpl->deliver([on](VideoSubscriberDelegate &target, JanusSubscriber &subscriber) {
                const int reason = int(VideoReason::publisherPropertyChanged);
                if (on)
                    target.subscriberVideoEnabled(subscriber, reason);
                else
                    target.subscriberVideoDisabled(subscriber, reason);
            });
            return;
        }
        if (kind != QLatin1String("signal"))
            return;
        const QString to = envelope.value(QStringLiteral("to")).toString();
        if (!to.isEmpty() && to != own->connectionId)
            return;
        const auto from = subscriberImpl->subscribed->connection;
        const QJsonValue type = envelope.value(QStringLiteral("type"));
        const QJsonValue data = envelope.value(QStringLiteral("data"));
        // Keeps a missing or non-text field apart from an empty one: the delegate gets no value
        // for the first and an empty string for the second.
        const auto typeText = type.isString() ? std::optional(type.toString()) : std::nullopt;
        const auto dataText = data.isString() ? std::optional(data.toString()) : std::nullopt;
        deliver([typeText, dataText, from](VideoSessionDelegate &target, JanusSession &session) {
            target.sessionReceivedSignal(session, typeText, from, dataText);
        });
    }

    void sendControl(bool videoOn)
    {
        // Goes through the same queue as the signals, so it keeps its place among them and waits
        // like them until the channel opens.
        pendingSignals.push_back(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("kind"), QStringLiteral("video")},
                                                        {QStringLiteral("on"), videoOn}})
                                  .toJson(QJsonDocument::Compact)));
        flushSignals();
    }

    // Signals wait until this side's data channel is open; they go out in the order they were sent.
    void flushSignals()
    {
        auto publisherImpl = publisher.lock();
        if (!channelOpen || !publisherImpl || !publisherImpl->peer)
            return;
        // A message leaves the queue only once the peer has taken it. If sendData() refuses, it
        // stays at the front, and the next signal, camera notice or opening of the channel tries
        // again.
        while (!pendingSignals.empty() && publisherImpl->peer->sendData(pendingSignals.front())) {
            qCDebug(lcVideo) << "data sent";
            pendingSignals.pop_front();
        }
    }

    void detachSubscriber(const QString handle, bool tellServer) // a copy: callers pass the key being erased
    {
        // An unknown handle is ignored, so detaching twice does no harm.
        auto it = subscribers.find(handle);
        if (it == subscribers.end())
            return;
        if (auto subscriberImpl = it->second.lock()) {
            // The sound it played stops with it: the device's output closes until the next stream.
            if (subscriberImpl->peer && shared->isReceiving(subscriberImpl->peer.get()))
                shared->setReceiving(nullptr);
            // The peer goes after the sound road has let go of it. Emptying the handle makes a
            // later unsubscribe() report that there is no subscription.
            subscriberImpl->peer.reset();
            subscriberImpl->handle.clear();
        }
        subscribers.erase(it);
        // Nothing is sent once cut() has cleared the session id. Otherwise the detach goes out in
        // the handle's own lane, behind any requests still queued there.
        if (tellServer && !janusSession.isEmpty() && status == VideoConnectionStatus::connected)
            send(QJsonObject{{QStringLiteral("janus"), QStringLiteral("detach")}}, handle, {});
    }

    void dropPublisher()
    {
        // The order matters: the sound road lets go first, then a start still under way is waited
        // for, and only then is the peer freed.
        if (auto publisherImpl = publisher.lock()) {
            if (publisherImpl->peer)
                shared->setSending(nullptr);
            publisherImpl->settle();
            publisherImpl->peer.reset();
            // The bound events and videoChanged capture this session as a bare pointer. The
            // publisher may outlive the session, so they are taken away from it here.
            publisherImpl->bound = {};
            publisherImpl->ahead = false;
            publisherImpl->started = nullptr;
            publisherImpl->videoChanged = nullptr;
        }
        publisher.reset();
        // The channel belonged to the peer that has gone; signals wait again until another
        // publisher's channel opens.
        channelOpen = false;
    }

    void connectFailed(int code, const QString &description)
    {
        // Everything is taken down before the delegate is told, and the failed state allows a new
        // connect(), which opens a fresh session with the server.
        cut();
        status = VideoConnectionStatus::failed;
        deliver([error = VideoError{code, description}](VideoSessionDelegate &target, JanusSession &session) {
            target.sessionDidFail(session, error);
        });
    }

    // The server went away or timed the session out (dropped), or destroyed the room (the call's end).
    void lost(bool dropped = true)
    {
        // A spare has no delegate, so it is only taken down, and the next call gets a new session.
        if (isSpare())
            return cut();
        // No session id means that it has already been taken down, and a second failure is not
        // reported again. While connecting the id may simply not have come yet, so that case goes
        // on.
        if (janusSession.isEmpty() && status != VideoConnectionStatus::connecting)
            return;
        if (status == VideoConnectionStatus::connecting)
            return connectFailed(1006, QStringLiteral("the media server cannot be reached"));
        if (dropped && status == VideoConnectionStatus::connected)
            return connectFailed(VideoError::connectionDropped, QStringLiteral("the media server went away"));
        // Left for this are a room that was destroyed and a disconnect() under way; both end as an
        // ordinary disconnection.
        finish();
    }

    void finish()
    {
        // Read before the status changes. If a lost server and the timer of disconnect() both lead
        // here, the second call finds notConnected and the delegate is told once.
        const bool wasConnected =
            status == VideoConnectionStatus::connected || status == VideoConnectionStatus::disconnecting;
        cut();
        status = VideoConnectionStatus::notConnected;
        if (wasConnected)
            deliver([](VideoSessionDelegate &target, JanusSession &session) { target.sessionDidDisconnect(session); });
    }

    // Drops every peer and stops listening, without a word to the server; what was already sent (a leave, a
    // destroy) still goes out, unless the sockets are cut too.
    void cut()
    {
        keepalive.stop();
        // Cleared early, because the rest goes by it: no poll is sent again, a batch of events
        // being handled stops, and detaching says nothing to the server.
        janusSession.clear();
        opening = Opening::broken;
        http->forget();
        // Forgetting its answer is not enough for the long poll: the request itself would stay
        // open until the server had something to say.
        if (polling)
            http->abort(std::exchange(polling, 0));
        // Each call erases the first entry, so the loop ends when the map is empty.
        while (!subscribers.empty())
            detachSubscriber(subscribers.begin()->first, false);
        dropPublisher();
        pendingSignals.clear();
        connections.clear();
        streams.clear();
    }

    std::shared_ptr<JanusVideoClient::Shared> shared;
    QString room;
    std::weak_ptr<VideoSessionDelegate> delegate;
    std::shared_ptr<MainThreadQueue> queue;
    QObject context;
    // Declared after `shared`, because members are set up in the order they are declared and this
    // one reads the line from it.
    std::unique_ptr<JanusHttp> http = std::make_unique<JanusHttp>(shared->line);
    QTimer keepalive;

    QString token; // kept for the joins of this session only; never logged
    VideoConnectionStatus status = VideoConnectionStatus::notConnected;
    // Empty means that there is no session with the server; much of the code above uses this as
    // its test for being alive.
    QString janusSession;
    QString publisherHandle;
    QString ownId;
    QJsonValue privateId;
    VideoConnectionRef own;
    QHash<QString, VideoConnectionRef> connections;
    QHash<QString, VideoStreamRef> streams;
    // Weak, as are the subscribers below: a session does not keep alive what its caller has let go
    // of.
    std::weak_ptr<JanusPublisher> publisher;
    std::map<QString, std::weak_ptr<JanusSubscriber>> subscribers;
    std::deque<QString> pendingSignals;
    bool channelOpen = false;

    // The number of the long poll that is out, or 0 for none. Request numbers start at 1, so 0 is
    // not taken by a real one.
    quint64 polling = 0;
    // How far the server's session and the publisher's handle have come: not asked for, on their
    // way, both there, or taken down by cut(). It is separate from `status`, because a spare goes
    // through it while still not connected.
    enum class Opening { no, opening, open, broken } opening = Opening::no;
};

} // namespace

JanusVideoClient::JanusVideoClient(JanusSettings settings)
    : shared(std::make_shared<Shared>())
{
    // GStreamer has to be initialised before the thread below makes an element.
    gst_init_check(nullptr, nullptr, nullptr);
    shared->settings = std::move(settings);
    // The element is wanted only for what making it sets up, so it is let go at once; if the
    // plug-in is missing there is no element and nothing more to do.
    shared->certificate = std::thread([] {
        if (GstElement *dtls = gst_element_factory_make("dtlsdec", nullptr))
            gst_object_unref(dtls);
    });
}

JanusVideoClient::~JanusVideoClient() = default;

std::shared_ptr<VideoSession> JanusVideoClient::makeSession(const QString &apiKey, const QString &sessionId,
                                                            std::weak_ptr<VideoSessionDelegate> delegate)
{
    // This client serves one server, named by the settings. Another key, an empty room or a
    // delegate already gone yields no session.
    if (delegate.expired() || sessionId.isEmpty() || apiKey != shared->settings.serverName)
        return nullptr;
    // The spare is taken out whatever its state, so it cannot be given away twice; one that broke
    // meanwhile is dropped here and an ordinary session made instead.
    if (auto ready = std::dynamic_pointer_cast<JanusSession>(std::exchange(spare, nullptr));
        ready && ready->isSpare()) {
        ready->adopt(sessionId, delegate);
        return ready;
    }
    return std::make_shared<JanusSession>(shared, sessionId, delegate);
}

void JanusVideoClient::prepareSession()
{
    // A spare that is still good is kept, so repeated calls do not open further sessions on the
    // server; a broken one is replaced.
    if (const auto ready = std::dynamic_pointer_cast<JanusSession>(spare); ready && ready->isSpare())
        return;
    auto made = std::make_shared<JanusSession>(shared, QString(), std::weak_ptr<VideoSessionDelegate>());
    made->open();
    // Not kept for a call that never comes.
    QTimer::singleShot(std::chrono::minutes(2), made->lifetime(), [weak = std::weak_ptr<JanusSession>(made)] {
        if (const auto session = weak.lock())
            session->discard();
    });
    spare = std::move(made);
}

std::shared_ptr<VideoPublisher> JanusVideoClient::makePublisher()
{
    auto made = std::make_shared<JanusPublisher>(shared->settings, shared);
    made->watchCameras();
    return made;
}

std::shared_ptr<VideoSubscriber> JanusVideoClient::makeSubscriber(const VideoStreamRef &stream,
                                                                  std::weak_ptr<VideoSubscriberDelegate> delegate)
{
    if (!stream || delegate.expired())
        return nullptr;
    // Nothing is asked of the server yet; that begins with subscribe().
    return std::make_shared<JanusSubscriber>(stream, delegate, shared);
}

void JanusVideoClient::setAudioDevice(std::shared_ptr<AudioDevice> device)
{
    // The old device lets go of the bus before it is replaced, and the new one gets it as a bare
    // pointer, which the destructor of the shared state takes back.
    if (shared->device)
        shared->device->setAudioBus(nullptr);
    shared->device = std::move(device);
    if (shared->device)
        shared->device->setAudioBus(shared.get());
}

void JanusVideoClient::startPublisher(VideoPublisher &publisher)
{
    auto *impl = dynamic_cast<JanusPublisher *>(&publisher);
    // A publisher that has a peer is left alone, so calling this twice, or after publishing, has
    // no effect.
    if (!impl || impl->peer || impl->starting)
        return;
    impl->camera = impl->pickCamera(false);
    const WebRtcPeer::Options options = shared->publisherOptions(impl->colour, impl->label, impl->camera);
    if (!impl->ownQueue)
        impl->ownQueue = MainThreadQueue::make();
    // Starting the pipeline takes tens of milliseconds, which the main thread does not wait for: the peer is the
    // main thread's again once its start has been posted back through the publisher's queue.
    impl->peer = std::make_unique<WebRtcPeer>(options, impl->forwarding(), impl->ownQueue);
    // Both flags are set before the thread begins: from then on `starting` keeps the main thread's
    // calls off the peer, and `ahead` tells publish() to bind to this peer and not to make
    // another.
    impl->ahead = true;
    impl->starting = true;
    // The bare pointer stays good because settle() joins this thread before the peer is freed,
    // both in the destructor and when a session drops the publisher.
    impl->starter = std::thread([peer = impl->peer.get(), queue = std::weak_ptr<MainThreadQueue>(impl->ownQueue),
                                 weak = impl->weak_from_this()] {
        QString failure;
        const bool ok = peer->start(&failure);
        // The publisher joins this thread before its queue goes, so the queue is there.
        if (const auto open = queue.lock())
            open->post([weak, ok, failure] {
                if (const auto self = weak.lock())
                    self->finishStart(ok, failure);
            });
    });
}

void JanusVideoClient::setTone(VideoPublisher &publisher, double hertz)
{
    if (auto *impl = dynamic_cast<JanusPublisher *>(&publisher)) {
        // Stored in any case: a peer that is starting, or made later, gets the tone along with the
        // other stored values.
        impl->tone = hertz;
        if (impl->peer && !impl->starting)
            impl->peer->setTone(hertz);
    }
}

const AudioMeter *JanusVideoClient::meter(const VideoSubscriber &subscriber)
{
    const auto *impl = dynamic_cast<const JanusSubscriber *>(&subscriber);
    if (!impl)
        return nullptr;
    // The pointer belongs to the peer or to the subscriber and changes when a peer comes or goes,
    // so callers should ask again and not keep it.
    return impl->peer ? &impl->peer->meter() : &impl->silent;
}

bool JanusVideoClient::remoteVideoOn(const VideoSubscriber &subscriber)
{
    const auto *impl = dynamic_cast<const JanusSubscriber *>(&subscriber);
    // What the publisher last said over the data channel, and true until it says otherwise; a
    // subscriber of another kind gives false.
    return impl && impl->videoOn;
}

void JanusVideoClient::vanish(VideoSession &session)
{
    if (auto *impl = dynamic_cast<JanusSession *>(&session))
        impl->vanish();
}

} // namespace Platform
