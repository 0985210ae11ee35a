#pragma once

#include "tests/support/Waiting.h"

#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <chrono>

// The replies the request layer took in, read off its log while the object lives. The layer logs a reply (an answer
// or a failure) just before it hands the reply to its caller, on the same turn; so once a reply is logged, what its
// caller does with it is done, also when the caller drops it. Tests wait for that instead of guessing a time.
class NetworkLog {
public:
    NetworkLog()
    {
        QMutexLocker lock(&mutex());
        if (live().isEmpty())
            previous() = qInstallMessageHandler(&NetworkLog::message);
        live().append(this);
    }
    ~NetworkLog()
    {
        QMutexLocker lock(&mutex());
        live().removeOne(this);
        if (live().isEmpty())
            qInstallMessageHandler(previous());
    }
    NetworkLog(const NetworkLog &) = delete;
    NetworkLog &operator=(const NetworkLog &) = delete;

    // How many replies to requests for `path` (the address's path, without its query) were taken in.
    qsizetype replies(const QString &path) const
    {
        return count(QStringLiteral("Response: "), path) + count(QStringLiteral("Failure: "), path);
    }

    // How many requests for `path` were sent.
    qsizetype requests(const QString &path) const { return count(QStringLiteral("Request: "), path); }

    bool waitForReplies(const QString &path, qsizetype count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        return waitUntil([&] { return replies(path) >= count; }, timeout);
    }

private:
    qsizetype count(const QString &kind, const QString &path) const
    {
        QMutexLocker lock(&mutex());
        const QRegularExpression ofPath(QRegularExpression::escape(path) + QStringLiteral("(\\?| |$)"));
        qsizetype found = 0;
        for (const QString &line : lines)
            found += line.startsWith(kind) && line.contains(ofPath) ? 1 : 0;
        return found;
    }
    static void message(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QtMessageHandler chained = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (text.startsWith(QStringLiteral("Request: ")) || text.startsWith(QStringLiteral("Response: "))
                || text.startsWith(QStringLiteral("Failure: ")))
                for (NetworkLog *log : live())
                    log->lines << text;
            chained = previous();
        }
        if (chained)
            chained(type, context, text);
    }
    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
    // The logs alive now, each recording.
    static QList<NetworkLog *> &live()
    {
        static QList<NetworkLog *> logs;
        return logs;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }

    QStringList lines;
};
