#pragma once

#include <QByteArray>
#include <QObject>

namespace Platform {

class MediaPlayer;

// The ring of an incoming call: a generated two-tone WAV, looped until stopped. Where the machine has no sound
// device the player still runs its course silently, so the ring is seen to play.
class Ringtone : public QObject {
    Q_OBJECT
public:
    explicit Ringtone(QObject *parent = nullptr);
    ~Ringtone() override;

    void start();
    void stop();
    bool isRinging() const { return ringing; }

    // One ring and a pause: 16-bit mono PCM at 16 kHz, 2 s long.
    static QByteArray wav();

private:
    MediaPlayer *player = nullptr;
    QString file;
    bool ringing = false;
};

} // namespace Platform
