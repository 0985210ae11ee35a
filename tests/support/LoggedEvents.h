/*
 * Reads back the tail of the shared analytics logger's file. The constructor configures the logger
 * and remembers the file's size, and each call to all() opens the file afresh and reads from that
 * offset, so create the object before the action under test.
 */
#pragma once

#include "Platform/Services/AnalyticsLogger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// The analytics events written since it was made, each as "name" or "name path=<path>".
class LoggedEvents {
public:
    LoggedEvents()
    {
        auto &logger = Platform::AnalyticsLogger::shared();
        logger.configure();
        QFile file(logger.eventLogPath());
        // A log not yet created counts as empty, so reading starts at its first byte.
        start = file.exists() ? file.size() : 0;
    }

    QStringList all() const
    {
        QFile file(Platform::AnalyticsLogger::shared().eventLogPath());
        QStringList out;
        if (!file.open(QIODevice::ReadOnly) || !file.seek(start))
            return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            // Skips the empty piece after the last newline and lines that do not parse as a JSON
            // object.
            if (event.isEmpty())
                continue;
            QString text = event.value(QStringLiteral("name")).toString();
            const QJsonValue path = event.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("path"));
            if (path.isString())
                text += QStringLiteral(" path=") + path.toString();
            out << text;
        }
        return out;
    }

private:
    qint64 start = 0;
};
