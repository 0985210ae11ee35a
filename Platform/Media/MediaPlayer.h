#pragma once

#include "Platform/Media/Multimedia/Multimedia.h"

#include <QObject>

#include <chrono>

namespace Platform {

class MediaDownload;

// Plays one sound or video at a time from a file or a link. Qt Multimedia does the playing in its own module,
// loaded with the first player: where it cannot load, the player only reports an error. A link is fetched through
// the request layer into the caches while the player reads it from there, so no media server holds up the window:
// one that sends nothing for the silence limit fails the player, and one that stalls while it plays makes it wait.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using PlaybackState = Multimedia::PlaybackState;
    // A voice recording needs no picture: its player makes no video frames.
    enum class Output { sound, soundAndPicture };

    explicit MediaPlayer(Output output = Output::sound, QObject *parent = nullptr);
    ~MediaPlayer() override;

    void setSource(const QUrl &url);
    QUrl source() const;
    void play();
    void pause();
    void stop();
    void setPosition(qint64 milliseconds);
    qint64 position() const;
    qint64 duration() const;
    PlaybackState playbackState() const;
    bool hasError() const;
    QString errorString() const;
    // Sound goes out only where the machine has a sound device (see Multimedia::Player).
    bool hasAudioOutput() const;
    bool hasAudioDevice() const;
    void setVolume(float volume);
    float volume() const;
    // The media server has stalled: the player waits for what it is to play next.
    bool isWaiting() const;

    // How long a link may send nothing before the player gives it up.
    static std::chrono::milliseconds silenceLimit();
    static void setSilenceLimitForTesting(std::chrono::milliseconds limit);

signals:
    void playbackStateChanged(Platform::Multimedia::PlaybackState state);
    void positionChanged(qint64 milliseconds);
    void durationChanged(qint64 milliseconds);
    void endOfMedia();
    // Always on a later turn, also for a source that fails within setSource(): connected before the source is set,
    // a caller hears of every failure, and may stop or let go of the player when it does.
    void errorOccurred(const QString &reason);
    // Each new frame of a video, for a player with a picture.
    void videoFrameChanged(const QImage &frame);
    void waitingChanged(bool waiting);

private:
    // Each source gets a back end of its own, so that nothing a back end still says about an earlier one is taken
    // for news of this one.
    void makeBackend();
    void fail(const QString &reason);

    Output output;
    std::unique_ptr<Multimedia::Player> backend;
    bool backendUsed = false;
    MediaDownload *download = nullptr;
    // The source's failure has been told: the back end's own word on it adds nothing.
    bool failureTold = false;
    QString failureReason;
    // Counts the sources set, so that a failure told on a later turn is told only while its source is the player's.
    quint64 sourceNumber = 0;
    float volumeSetting = 1.0f;
    // What a player without its module keeps.
    QUrl unplayedSource;
};

} // namespace Platform
