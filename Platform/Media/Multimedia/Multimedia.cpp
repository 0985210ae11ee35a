// The module that plays media and drives the camera with Qt Multimedia (see Multimedia.h).
#include "Platform/Media/Multimedia/Multimedia.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCamera>
#include <QCoreApplication>
#include <QHash>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <mutex>

namespace Platform::Multimedia {

namespace {

class QtPlayer;

// The player threads still running, each with the player that still uses it (none once the thread has been told to
// end): as the program ends it ends the players still in use and waits for every thread, so that none is taking its
// player down while the media back end goes.
std::mutex &playerThreadsLock()
{
    static std::mutex lock;
    return lock;
}

QHash<QThread *, QtPlayer *> &playerThreads()
{
    static QHash<QThread *, QtPlayer *> threads;
    return threads;
}

// What the player on its thread said last, with the last command it had carried out by then.
struct Snapshot {
    quint64 handled = 0;
    PlaybackState state = PlaybackState::stopped;
    qint64 position = 0;
    qint64 duration = 0;
    bool deviceGone = false;
};

PlaybackState stateOf(QMediaPlayer::PlaybackState state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return PlaybackState::playing;
    case QMediaPlayer::PausedState:
        return PlaybackState::paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return PlaybackState::stopped;
}

// The way back from the player's thread to the main thread, closed when the caller lets go.
struct Link {
    std::mutex lock;
    QObject *context = nullptr;
    QtPlayer *owner = nullptr;

    void send(std::function<void(QtPlayer &)> told)
    {
        std::lock_guard guard(lock);
        if (context)
            QMetaObject::invokeMethod(
                context, [owner = owner, told = std::move(told)] { told(*owner); }, Qt::QueuedConnection);
    }
};

// The Qt player and what belongs to it, on the player's thread.
class PlayerThread final : public QObject {
public:
    PlayerThread(std::shared_ptr<Link> link, bool withOutput, bool withPicture)
        : link(std::move(link))
        , withOutput(withOutput)
        , withPicture(withPicture)
    {
    }

    // On the player's thread, before any command.
    void build();
    void report();
    // Lets go of the player and ends the thread.
    void end();

    QMediaPlayer *player = nullptr;
    QAudioOutput *output = nullptr;
    std::shared_ptr<QIODevice> stream;
    quint64 handled = 0;

private:
    std::shared_ptr<Link> link;
    bool withOutput;
    bool withPicture;
};

class QtPlayer final : public Player {
public:
    QtPlayer(PlayerEvents playerEvents)
        : events(std::move(playerEvents))
        , context(new QObject)
        , link(std::make_shared<Link>())
        , withOutput(!QMediaDevices::audioOutputs().isEmpty())
    {
        link->context = context;
        link->owner = this;
        thread = new QThread;
        thread->setObjectName(QStringLiteral("media player"));
        worker = new PlayerThread(link, withOutput, bool(events.videoFrame));
        worker->moveToThread(thread);
        // Whoever takes the thread off the list deletes it: this, once it has ended, or the program as it ends.
        QObject::connect(thread, &QThread::finished, QCoreApplication::instance(), [thread = thread] {
            {
                std::lock_guard guard(playerThreadsLock());
                if (!playerThreads().remove(thread))
                    return;
            }
            delete thread;
        });
        {
            std::lock_guard guard(playerThreadsLock());
            playerThreads().insert(thread, this);
        }
        thread->start();
        post([](PlayerThread &on) { on.build(); });
    }

    ~QtPlayer() override
    {
        // No callback runs once the caller lets go, not even for what the player says while it is taken down.
        {
            std::lock_guard guard(link->lock);
            link->context = nullptr;
            link->owner = nullptr;
        }
        delete context;
        {
            std::lock_guard guard(playerThreadsLock());
            if (const auto entry = playerThreads().find(thread); entry != playerThreads().end())
                entry.value() = nullptr;
        }
        endThread();
    }

    // Lets go of the player on its thread and ends the thread; the player takes no command after this.
    void endThread()
    {
        if (PlayerThread *ending = std::exchange(worker, nullptr))
            QMetaObject::invokeMethod(
                ending, [ending] { ending->end(); }, Qt::QueuedConnection);
    }

    void setSource(const QUrl &url, std::shared_ptr<QIODevice> stream) override
    {
        told.source = url;
        told.error.clear();
        told.position = 0;
        told.duration = 0;
        setState(PlaybackState::stopped);
        post([url, stream = std::move(stream)](PlayerThread &on) {
            if (stream)
                on.player->setSourceDevice(stream.get(), url);
            else
                on.player->setSource(url);
            // Kept until the player has let go of it.
            on.stream = stream;
        });
    }
    QUrl source() const override { return told.source; }
    void play() override
    {
        if (!told.source.isEmpty() && told.error.isEmpty())
            setState(PlaybackState::playing);
        post([](PlayerThread &on) { on.player->play(); });
    }
    void pause() override
    {
        if (!told.source.isEmpty() && told.error.isEmpty())
            setState(PlaybackState::paused);
        post([](PlayerThread &on) { on.player->pause(); });
    }
    void stop() override
    {
        setState(PlaybackState::stopped);
        setPositionTold(0);
        post([](PlayerThread &on) { on.player->stop(); });
    }
    void setPosition(qint64 milliseconds) override
    {
        setPositionTold(milliseconds);
        post([milliseconds](PlayerThread &on) { on.player->setPosition(milliseconds); });
    }
    qint64 position() const override { return told.position; }
    qint64 duration() const override { return told.duration; }
    PlaybackState playbackState() const override { return told.state; }
    QString errorString() const override { return told.error; }
    bool hasError() const override { return !told.error.isEmpty(); }
    bool hasAudioOutput() const override { return withOutput; }
    bool hasAudioDevice() const override { return !withOutput || !told.deviceGone; }
    void setVolume(float volume) override
    {
        level = volume;
        post([volume](PlayerThread &on) {
            if (on.output)
                on.output->setVolume(volume);
        });
    }
    float volume() const override { return level; }

    // On the main thread: what the player said, unless a command it had not carried out yet has changed it since.
    void apply(const Snapshot &snapshot)
    {
        if (snapshot.handled < issued)
            return;
        told.deviceGone = snapshot.deviceGone;
        if (told.duration != snapshot.duration) {
            told.duration = snapshot.duration;
            if (events.durationChanged)
                events.durationChanged(told.duration);
        }
        setPositionTold(snapshot.position);
        setState(snapshot.state);
    }

    // Told whatever came after it: a command carried out since (a play) may have cleared the player's error, but
    // the source stays unplayable.
    void failed(const QString &reason)
    {
        if (!told.error.isEmpty())
            return;
        told.error = reason;
        if (events.failed)
            events.failed(reason);
    }

    void endOfMedia()
    {
        if (events.endOfMedia)
            events.endOfMedia();
    }

    void frame(const QImage &image)
    {
        if (events.videoFrame)
            events.videoFrame(image);
    }

private:
    void post(std::function<void(PlayerThread &)> command)
    {
        if (!worker)
            return;
        const quint64 number = ++issued;
        QMetaObject::invokeMethod(
            worker,
            [on = worker, number, command = std::move(command)] {
                command(*on);
                on->handled = number;
                on->report();
            },
            Qt::QueuedConnection);
    }

    void setState(PlaybackState state)
    {
        if (told.state == state)
            return;
        told.state = state;
        if (events.playbackStateChanged)
            events.playbackStateChanged(state);
    }

    void setPositionTold(qint64 position)
    {
        if (told.position == position)
            return;
        told.position = position;
        if (events.positionChanged)
            events.positionChanged(position);
    }

    struct Told {
        QUrl source;
        PlaybackState state = PlaybackState::stopped;
        qint64 position = 0;
        qint64 duration = 0;
        QString error;
        bool deviceGone = false;
    };

    PlayerEvents events;
    QObject *context;
    std::shared_ptr<Link> link;
    QThread *thread = nullptr;
    PlayerThread *worker = nullptr;
    const bool withOutput;
    Told told;
    float level = 1.0f;
    quint64 issued = 0;
};

void waitForPlayerThreads()
{
    QHash<QThread *, QtPlayer *> running;
    {
        std::lock_guard guard(playerThreadsLock());
        running = std::exchange(playerThreads(), {});
    }
    // A player still in use (a video in a window that stays open to the end) ends with the program.
    for (QtPlayer *owner : std::as_const(running)) {
        if (owner)
            owner->endThread();
    }
    for (QThread *thread : running.keys()) {
        if (thread->wait(std::chrono::seconds(5)))
            delete thread;
    }
}

void PlayerThread::build()
{
    player = new QMediaPlayer;
    if (withOutput) {
        output = new QAudioOutput(player);
        output->setVolume(1.0f);
        player->setAudioOutput(output);
    }
    if (withPicture) {
        auto *sink = new QVideoSink(player);
        player->setVideoSink(sink);
        // Frames arrive on the decoder's thread; they are turned into pictures here, off the main thread.
        QObject::connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            // An invalid frame ends playback: the last picture stays, as a stopped player's does.
            if (!frame.isValid())
                return;
            link->send([image = frame.toImage()](QtPlayer &player) { player.frame(image); });
        });
    }
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, this, [this] { report(); });
    QObject::connect(player, &QMediaPlayer::positionChanged, this, [this] { report(); });
    QObject::connect(player, &QMediaPlayer::durationChanged, this, [this] { report(); });
    QObject::connect(player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &reason) {
        report();
        const QString told = reason.isEmpty() ? QStringLiteral("The media cannot be played") : reason;
        link->send([told](QtPlayer &player) { player.failed(told); });
    });
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        report();
        if (status == QMediaPlayer::EndOfMedia)
            link->send([](QtPlayer &player) { player.endOfMedia(); });
    });
}

void PlayerThread::report()
{
    if (!player)
        return;
    Snapshot snapshot;
    snapshot.handled = handled;
    snapshot.state = stateOf(player->playbackState());
    snapshot.position = player->position();
    snapshot.duration = player->duration();
    snapshot.deviceGone = output && output->device().isNull();
    link->send([snapshot](QtPlayer &player) { player.apply(snapshot); });
}

void PlayerThread::end()
{
    if (player)
        QObject::disconnect(player, nullptr, this, nullptr);
    delete player;
    player = nullptr;
    stream.reset();
    deleteLater();
    QThread::currentThread()->quit();
}

class QtCamera final : public Camera {
public:
    explicit QtCamera(CameraEvents events)
        : events(std::move(events))
    {
    }

    ~QtCamera() override { stop(); }

    void start() override
    {
        if (camera)
            return;
        context = std::make_unique<QObject>();
        camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
        image = std::make_unique<QImageCapture>();
        recorder = std::make_unique<QMediaRecorder>();
        sink = std::make_unique<QVideoSink>();
        capture.setCamera(camera.get());
        capture.setImageCapture(image.get());
        capture.setRecorder(recorder.get());
        capture.setVideoSink(sink.get());
        QObject::connect(sink.get(), &QVideoSink::videoFrameChanged, context.get(), [this](const QVideoFrame &frame) {
            if (events.previewFrame)
                events.previewFrame(frame.toImage());
        });
        QObject::connect(image.get(), &QImageCapture::imageCaptured, context.get(), [this](int, const QImage &photo) {
            if (events.photoCaptured)
                events.photoCaptured(photo);
        });
        QObject::connect(image.get(), &QImageCapture::errorOccurred, context.get(),
                         [this](int, QImageCapture::Error, const QString &reason) { fail(reason); });
        QObject::connect(recorder.get(), &QMediaRecorder::recorderStateChanged, context.get(),
                         [this](QMediaRecorder::RecorderState state) {
                             if (state == QMediaRecorder::StoppedState && !recorder->actualLocation().isEmpty()
                                 && events.videoRecorded)
                                 events.videoRecorded(recorder->actualLocation());
                         });
        QObject::connect(recorder.get(), &QMediaRecorder::errorOccurred, context.get(),
                         [this](QMediaRecorder::Error, const QString &reason) { fail(reason); });
        QObject::connect(camera.get(), &QCamera::errorOccurred, context.get(),
                         [this](QCamera::Error, const QString &reason) { fail(reason); });
        camera->start();
    }

    void stop() override
    {
        if (!camera)
            return;
        if (isRecording())
            recorder->stop();
        camera->stop();
        capture.setVideoSink(nullptr);
        camera.reset();
    }

    void capturePhoto() override
    {
        // Captured into memory only: the caller writes the file it wants.
        if (image && image->isReadyForCapture())
            image->capture();
    }

    void startRecording(const QString &path) override
    {
        if (!recorder || isRecording())
            return;
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        recorder->setMediaFormat(format);
        recorder->setQuality(QMediaRecorder::HighQuality);
        recorder->setOutputLocation(QUrl::fromLocalFile(path));
        recorder->record();
    }

    void stopRecording() override
    {
        if (isRecording())
            recorder->stop();
    }

    bool isRecording() const override
    {
        return recorder && recorder->recorderState() == QMediaRecorder::RecordingState;
    }

private:
    void fail(const QString &reason)
    {
        if (events.failed)
            events.failed(reason);
    }

    CameraEvents events;
    QMediaCaptureSession capture;
    std::unique_ptr<QVideoSink> sink;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QImageCapture> image;
    std::unique_ptr<QMediaRecorder> recorder;
    // Declared last, so that it goes first: the callbacks end before the objects that call them.
    std::unique_ptr<QObject> context;
};

} // namespace

// The module's object, made by Qt's plug-in loader.
class QtFactory final : public QObject, public Factory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_MULTIMEDIA_FACTORY_IID)
    Q_INTERFACES(Platform::Multimedia::Factory)
public:
    QtFactory() { qAddPostRoutine(waitForPlayerThreads); }

    std::unique_ptr<Player> makePlayer(PlayerEvents events) override
    {
        return std::make_unique<QtPlayer>(std::move(events));
    }
    bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }
    std::unique_ptr<Camera> makeCamera(CameraEvents events) override
    {
        return std::make_unique<QtCamera>(std::move(events));
    }
};

} // namespace Platform::Multimedia

#include "Multimedia.moc"
