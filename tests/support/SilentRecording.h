/*
 * Writes a WAV file by hand: a 44-byte header, then zero samples.
 */
#pragma once

#include <QDataStream>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A recording of silence as 8 kHz mono 16-bit PCM, written as "voice.wav" into dir; its path.
inline QString silentRecording(const QTemporaryDir &dir, int seconds = 1)
{
    const QString path = dir.filePath(QStringLiteral("voice.wav"));
    QFile file(path);
    // The path is returned even when the file could not be opened.
    if (!file.open(QIODevice::WriteOnly))
        return path;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 samples = 8000 * quint32(seconds);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: one second is 8000 samples, 16000 bytes, so
    // 16036 here and 16000 below.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(0);
    return path;
}
