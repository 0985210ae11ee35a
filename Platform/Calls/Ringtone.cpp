/*
 * Builds a ring as WAV data in memory, writes it to a temporary file and loops it by restarting
 * the player whenever it reaches the end. The `ringing` flag decides whether that end restarts the
 * sound, so stop() clears it before stopping the player. The file belongs to the object and goes
 * with it.
 */
#include "Platform/Calls/Ringtone.h"

#include "Platform/Foundation/FileLocations.h"
#include "Platform/Media/MediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <cmath>

namespace Platform {

namespace {

void putLE32(QByteArray &out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void putLE16(QByteArray &out, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray Ringtone::wav()
{
    constexpr int rate = 16000;
    constexpr int samples = rate * 2;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // Two short bursts of 440 + 480 Hz, then silence.
        const bool on = t < 0.4 || (t >= 0.6 && t < 1.0);
        // The two sines at 0.25 add up to at most 0.5, and the halving below brings a sample to
        // about 8191 at most, well inside 16 bits.
        const double v = on ? 0.25 * (std::sin(2 * M_PI * 440 * t) + std::sin(2 * M_PI * 480 * t)) : 0.0;
        putLE16(pcm, quint16(qint16(v * 32767 / 2)));
    }
    QByteArray out("RIFF");
    // The RIFF size counts what follows this field: 36 bytes of headers plus the samples, 64036
    // for two seconds.
    putLE32(out, 36 + pcm.size());
    out.append("WAVEfmt ");
    putLE32(out, 16);
    putLE16(out, 1);
    putLE16(out, 1);
    putLE32(out, rate);
    putLE32(out, rate * 2);
    putLE16(out, 2);
    putLE16(out, 16);
    out.append("data");
    putLE32(out, pcm.size());
    out.append(pcm);
    return out;
}

Ringtone::Ringtone(QObject *parent)
    : Ringtone(wav(), parent)
{
}

Ringtone::Ringtone(QByteArray sound, QObject *parent)
    : QObject(parent)
    , sound(std::move(sound))
{
}

Ringtone::~Ringtone()
{
    if (!file.isEmpty())
        QFile::remove(file);
}

void Ringtone::prepare()
{
    if (file.isEmpty()) {
        // The object's address in the name keeps two living rings of one process from sharing a
        // file.
        const QString path =
            QDir(FileLocations::temporary()).filePath(QStringLiteral("ringtone-%1.wav").arg(quintptr(this)));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(sound) > 0)
            file = path;
    }
    if (!player) {
        player = new MediaPlayer(MediaPlayer::Output::sound, this);
        connect(player, &MediaPlayer::endOfMedia, this, [this] {
            if (ringing) {
                player->setPosition(0);
                player->play();
            }
        });
        if (!file.isEmpty())
            player->setSource(QUrl::fromLocalFile(file));
    }
}

void Ringtone::start()
{
    if (ringing)
        return;
    ringing = true;
    prepare();
    player->setPosition(0);
    player->play();
    emit started();
}

void Ringtone::stop()
{
    ringing = false;
    if (player)
        player->stop();
}

} // namespace Platform
