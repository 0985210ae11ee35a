/*
 * Forwards playback calls to a replaceable back end and passes its events on as signals. Setting a
 * source drops the previous download, swaps a used back end for a fresh one, then hands over
 * either the plain URL or, for a web link, the device of a new download. Errors from the back end
 * and the download meet in one function, which keeps the first per source. Without a back end,
 * commands do nothing and getters return fixed defaults or the stored source.
 */
#include "Platform/Media/MediaPlayer.h"

#include "Platform/Media/MediaDownload.h"
#include "Platform/Media/MultimediaModule.h"

namespace Platform {

namespace {

QString unavailable()
{
    return QStringLiteral("Playback is unavailable: the media module could not be loaded");
}

// One limit shared by every player. A download takes it when created, so a change reaches only
// links set afterwards.
std::chrono::milliseconds &limitSetting()
{
    static std::chrono::milliseconds limit{15000};
    return limit;
}

bool isLink(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

MediaPlayer::MediaPlayer(Output output, QObject *parent)
    : QObject(parent)
    , output(output)
{
    makeBackend();
}

MediaPlayer::~MediaPlayer()
{
    // Readers still waiting for the download get an error at once, so the back end lets go of it soon.
    delete download;
    download = nullptr;
}

std::chrono::milliseconds MediaPlayer::silenceLimit()
{
    return limitSetting();
}

void MediaPlayer::setSilenceLimitForTesting(std::chrono::milliseconds limit)
{
    limitSetting() = limit;
}

void MediaPlayer::makeBackend()
{
    Multimedia::Factory *module = multimediaModule();
    if (!module)
        return;
    Multimedia::PlayerEvents events;
    events.playbackStateChanged = [this](PlaybackState state) { emit playbackStateChanged(state); };
    events.positionChanged = [this](qint64 position) { emit positionChanged(position); };
    events.durationChanged = [this](qint64 duration) { emit durationChanged(duration); };
    events.endOfMedia = [this] { emit endOfMedia(); };
    events.failed = [this](const QString &reason) { fail(reason); };
    // Left empty for a sound player, which tells the back end to build no video sink.
    if (output == Output::soundAndPicture)
        events.videoFrame = [this](const QImage &frame) { emit videoFrameChanged(frame); };
    // Assigning destroys the previous back end, whose destructor cuts off its callbacks, so none
    // reaches this player late.
    backend = module->makePlayer(std::move(events));
    backendUsed = false;
    // A new back end starts at full volume, so a level chosen for an earlier source must be
    // carried over.
    if (volumeSetting != 1.0f)
        backend->setVolume(volumeSetting);
}

void MediaPlayer::fail(const QString &reason)
{
    if (failureTold)
        return;
    // Set at once, so hasError() is true before the signal goes out.
    failureTold = true;
    failureReason = reason;
    // Told on a later turn: a caller that stops or lets go of the player on an error must not do so inside the
    // player's own call. An error of a source given up since then is not told.
    QMetaObject::invokeMethod(
        this,
        [this, reason, current = sourceNumber] {
            // If source 3 fails and source 4 is set before this runs, 3 no longer matches and the
            // signal is dropped.
            if (current == sourceNumber)
                emit errorOccurred(reason);
        },
        Qt::QueuedConnection);
}

void MediaPlayer::setSource(const QUrl &url)
{
    ++sourceNumber;
    failureTold = false;
    failureReason.clear();
    if (download) {
        const bool wasWaiting = download->isWaiting();
        delete download;
        download = nullptr;
        // A deleted download emits nothing, so the end of the wait is told here, once isWaiting()
        // is already false.
        if (wasWaiting)
            emit waitingChanged(false);
    }
    if (!backend) {
        unplayedSource = url;
        if (!url.isEmpty())
            fail(unavailable());
        return;
    }
    if (backendUsed)
        makeBackend();
    // An empty source leaves the back end unused: after a, empty, b, the one made for empty also
    // plays b.
    backendUsed = !url.isEmpty();
    if (!isLink(url)) {
        backend->setSource(url, {});
        return;
    }
    download = new MediaDownload(url, silenceLimit(), this);
    connect(download, &MediaDownload::failed, this, [this](const QString &reason) {
        fail(reason);
        // The back end stops reading the broken download on its own; the one it had a moment ago stays unplayed.
        if (backend)
            backend->stop();
    });
    connect(download, &MediaDownload::waitingChanged, this, &MediaPlayer::waitingChanged);
    backend->setSource(url, download->device());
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
    // Without a back end this is true even before a source is set.
    return !backend || failureTold || backend->hasError();
}

QString MediaPlayer::errorString() const
{
    if (!backend)
        return unavailable();
    return failureTold ? failureReason : backend->errorString();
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
    volumeSetting = volume;
    if (backend)
        backend->setVolume(volume);
}

float MediaPlayer::volume() const
{
    return backend ? backend->volume() : 1.0f;
}

bool MediaPlayer::isWaiting() const
{
    return download && download->isWaiting();
}

} // namespace Platform
