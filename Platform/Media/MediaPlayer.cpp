#include "Platform/Media/MediaPlayer.h"

#include "Platform/Media/MultimediaModule.h"

namespace Platform {

namespace {

QString unavailable()
{
    return QStringLiteral("Playback is unavailable: the media module could not be loaded");
}

} // namespace

MediaPlayer::MediaPlayer(Output output, QObject *parent)
    : QObject(parent)
{
    Multimedia::Factory *module = multimediaModule();
    if (!module)
        return;
    Multimedia::PlayerEvents events;
    events.playbackStateChanged = [this](PlaybackState state) { emit playbackStateChanged(state); };
    events.positionChanged = [this](qint64 position) { emit positionChanged(position); };
    events.durationChanged = [this](qint64 duration) { emit durationChanged(duration); };
    events.endOfMedia = [this] { emit endOfMedia(); };
    // Told on a later turn: the media back end may find a link it cannot open within setSource(), and a caller that
    // stops or lets go of the player on an error must not do so inside the player's own call.
    events.failed = [this](const QString &reason) {
        QMetaObject::invokeMethod(
            this, [this, reason] { emit errorOccurred(reason); }, Qt::QueuedConnection);
    };
    if (output == Output::soundAndPicture)
        events.videoFrame = [this](const QImage &frame) { emit videoFrameChanged(frame); };
    backend = module->makePlayer(std::move(events));
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::setSource(const QUrl &url)
{
    if (backend) {
        backend->setSource(url);
        return;
    }
    unplayedSource = url;
    // Told on a later turn, as a player tells of a source it cannot play, once the caller has connected.
    if (!url.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { emit errorOccurred(unavailable()); }, Qt::QueuedConnection);
}

QUrl MediaPlayer::source() const
{
    return backend ? backend->source() : unplayedSource;
}

void MediaPlayer::play()
{
    if (backend)
        backend->play();
}

void MediaPlayer::pause()
{
    if (backend)
        backend->pause();
}

void MediaPlayer::stop()
{
    if (backend)
        backend->stop();
}

void MediaPlayer::setPosition(qint64 milliseconds)
{
    if (backend)
        backend->setPosition(milliseconds);
}

qint64 MediaPlayer::position() const
{
    return backend ? backend->position() : 0;
}

qint64 MediaPlayer::duration() const
{
    return backend ? backend->duration() : 0;
}

MediaPlayer::PlaybackState MediaPlayer::playbackState() const
{
    return backend ? backend->playbackState() : PlaybackState::stopped;
}

bool MediaPlayer::hasError() const
{
    return !backend || backend->hasError();
}

QString MediaPlayer::errorString() const
{
    return backend ? backend->errorString() : unavailable();
}

bool MediaPlayer::hasAudioOutput() const
{
    return backend && backend->hasAudioOutput();
}

bool MediaPlayer::hasAudioDevice() const
{
    return !backend || backend->hasAudioDevice();
}

void MediaPlayer::setVolume(float volume)
{
    if (backend)
        backend->setVolume(volume);
}

float MediaPlayer::volume() const
{
    return backend ? backend->volume() : 1.0f;
}

} // namespace Platform
