#pragma once

#include "Platform/Media/Multimedia/Multimedia.h"

#include <QObject>

namespace Platform {

// Plays one sound or video at a time from a file or a link. Qt Multimedia does the playing in its own module,
// loaded with the first player: where it cannot load, the player only reports an error.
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

private:
    std::unique_ptr<Multimedia::Player> backend;
    // What a player without its module keeps.
    QUrl unplayedSource;
};

} // namespace Platform
