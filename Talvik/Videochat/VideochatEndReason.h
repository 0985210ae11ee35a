#pragma once

#include "Core/API/Coding/JSONCoding.h"

#include <QString>

#include <optional>

// The small vocabularies that travel with a call. Each is made from its text (none for any other text) and gives
// its text back; those that come in replies are coded as a single JSON text, where another text fails the decoding.

// Why a call ended: sent with /videochat/end, read from status replies and declined pushes.
enum class VideochatEndReason { busy, decline, cancel, hangup, timeout };
// Sent when placing a call.
enum class VideochatAudioMode { full, audioonly };
// The recording state the other end signals during a call.
enum class ArchiveStatus { pending, requested, started, rejected };
// The server's states of a call.
enum class VideochatStatus { unknown, ringing, connected, disconnected, cancelled, declined };
// The answer given to a call's export.
enum class VideochatUpdateExportStatus { approved, denied };

QString rawValue(VideochatEndReason value);
QString rawValue(VideochatAudioMode value);
QString rawValue(ArchiveStatus value);
QString rawValue(VideochatStatus value);
QString rawValue(VideochatUpdateExportStatus value);

template <typename E>
std::optional<E> fromRawValue(const QString &text);
template <>
std::optional<VideochatEndReason> fromRawValue<VideochatEndReason>(const QString &text);
template <>
std::optional<VideochatAudioMode> fromRawValue<VideochatAudioMode>(const QString &text);
template <>
std::optional<ArchiveStatus> fromRawValue<ArchiveStatus>(const QString &text);
template <>
std::optional<VideochatStatus> fromRawValue<VideochatStatus>(const QString &text);
template <>
std::optional<VideochatUpdateExportStatus> fromRawValue<VideochatUpdateExportStatus>(const QString &text);

template <>
struct Coding<VideochatEndReason> : RawValueCoding<VideochatEndReason, QString, &fromRawValue<VideochatEndReason>,
                                                   static_cast<QString (*)(VideochatEndReason)>(&rawValue)> {
};
template <>
struct Coding<VideochatAudioMode> : RawValueCoding<VideochatAudioMode, QString, &fromRawValue<VideochatAudioMode>,
                                                   static_cast<QString (*)(VideochatAudioMode)>(&rawValue)> {
};
template <>
struct Coding<VideochatStatus> : RawValueCoding<VideochatStatus, QString, &fromRawValue<VideochatStatus>,
                                                static_cast<QString (*)(VideochatStatus)>(&rawValue)> {
};
