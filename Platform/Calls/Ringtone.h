#pragma once

#include <QByteArray>
#include <QObject>

namespace Platform {

class MediaPlayer;

// The ring of an incoming call: a generated two-tone WAV, looped until stopped. Where the machine has no sound
// device the player still runs its course silently, so the ring is seen to play. A caller may give a sound of its
// own (WAV data) to loop the same way, as the ringback of a placed call.
class Ringtone : public QObject {
    Q_OBJECT
public:
    explicit Ringtone(QObject *parent = nullptr);
    explicit Ringtone(QByteArray sound, QObject *parent = nullptr);
    ~Ringtone() override;

    // Writes the sound out and makes the player ahead of start(), which then only asks it to play.
    void prepare();
    void start();
    void stop();
    bool isRinging() const { return ringing; }

    // One ring and a pause: 16-bit mono PCM at 16 kHz, 2 s long.
    static QByteArray wav();

signals:
    // The player has been asked to play.
    void started();

private:
    MediaPlayer *player = nullptr;
    QByteArray sound;
    QString file;
    bool ringing = false;
};

} // namespace Platform
