// The module that plays media and drives the camera with Qt Multimedia (see Multimedia.h).
#include "Platform/Media/Multimedia/Multimedia.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QVideoFrame>
#include <QVideoSink>

namespace Platform::Multimedia {

namespace {

class QtPlayer final : public Player {
public:
    explicit QtPlayer(PlayerEvents events)
        : events(std::move(events))
        , player(new QMediaPlayer)
        , context(new QObject)
    {
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            output = new QAudioOutput(player);
            output->setVolume(1.0f);
            player->setAudioOutput(output);
        }
        if (this->events.videoFrame) {
            auto *sink = new QVideoSink(player);
            player->setVideoSink(sink);
            // Frames may arrive on the decoder's thread: the context brings them to the main thread.
            QObject::connect(sink, &QVideoSink::videoFrameChanged, context, [this](const QVideoFrame &frame) {
                // An invalid frame ends playback: the last picture stays, as a stopped player's does.
                if (frame.isValid())
                    this->events.videoFrame(frame.toImage());
            });
        }
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, context, [this] {
            if (this->events.playbackStateChanged)
                this->events.playbackStateChanged(playbackState());
        });
        QObject::connect(player, &QMediaPlayer::positionChanged, context, [this](qint64 position) {
            if (this->events.positionChanged)
                this->events.positionChanged(position);
        });
        QObject::connect(player, &QMediaPlayer::durationChanged, context, [this](qint64 duration) {
            if (this->events.durationChanged)
                this->events.durationChanged(duration);
        });
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, context, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && this->events.endOfMedia)
                this->events.endOfMedia();
        });
        QObject::connect(player, &QMediaPlayer::errorOccurred, context,
                         [this](QMediaPlayer::Error, const QString &reason) {
                             if (this->events.failed)
                                 this->events.failed(reason);
                         });
    }

    ~QtPlayer() override
    {
        // No callback runs once the caller lets go, not even for what the player says while it is taken down.
        delete context;
        delete player;
    }

    void setSource(const QUrl &url) override { player->setSource(url); }
    QUrl source() const override { return player->source(); }
    void play() override { player->play(); }
    void pause() override { player->pause(); }
    void stop() override { player->stop(); }
    void setPosition(qint64 milliseconds) override { player->setPosition(milliseconds); }
    qint64 position() const override { return player->position(); }
    qint64 duration() const override { return player->duration(); }
    PlaybackState playbackState() const override
    {
        switch (player->playbackState()) {
        case QMediaPlayer::PlayingState:
            return PlaybackState::playing;
        case QMediaPlayer::PausedState:
            return PlaybackState::paused;
        case QMediaPlayer::StoppedState:
            break;
        }
        return PlaybackState::stopped;
    }
    QString errorString() const override { return hasError() ? player->errorString() : QString(); }
    bool hasError() const override { return player->error() != QMediaPlayer::NoError; }
    bool hasAudioOutput() const override { return output != nullptr; }
    bool hasAudioDevice() const override { return !output || !output->device().isNull(); }
    void setVolume(float volume) override
    {
        if (output)
            output->setVolume(volume);
    }
    float volume() const override { return output ? output->volume() : 1.0f; }

private:
    PlayerEvents events;
    QMediaPlayer *player;
    QAudioOutput *output = nullptr;
    QObject *context;
};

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
