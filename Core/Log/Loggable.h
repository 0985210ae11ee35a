#pragma once

#include "Core/Log/LogType.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <optional>

namespace LogFormat {

// "<File:line>": the last path component of file without its source extension.
QString position(QStringView file, int line);

// The output lines of one message: the prefixed first line ("nil" when there is no text), then every further line
// of the text unchanged. Each entry is one line without its line feed.
QList<QByteArray> lines(const LogType &type, const std::optional<QString> &text, QStringView file, int line);

// Writes each line as one write to standard output.
void write(const QList<QByteArray> &lines);

} // namespace LogFormat

// Adopted by a log with a fixed level: messages less severe than Adopter::level() are dropped unread.
template <typename Adopter>
struct Loggable {
    static void log(const LogType &type, const std::optional<QString> &string, QStringView file, QStringView function,
                    int line)
    {
        Q_UNUSED(function) // accepted for callers' symmetry, never printed
        if (Adopter::level().priority < type.priority)
            return;
        LogFormat::write(LogFormat::lines(type, string, file, line));
    }
};
