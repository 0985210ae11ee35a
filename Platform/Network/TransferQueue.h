#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Platform {

// One transfer of the queue: a POST of a body file to a destination. Everything but the outcome is journaled before
// the transfer starts, so that a transfer outlives the process that queued it.
struct TransferTask {
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    enum class State { queued, running, finished };
    enum class Outcome {
        none,
        // The server answered; `statusCode` and `reply` hold what it said.
        replied,
        // No answer: connection refused or cut, a missing body file, a refused destination.
        failed,
        // The process ended while the transfer was on its way and the task may not be sent twice.
        interrupted,
    };

    // Survives restarts; completions are matched by it.
    QString id;
    QString kind;
    QString description;
    // Sent one after the other as the body; the queue never deletes them.
    QStringList bodyFiles;
    QUrl destination;
    // Stored: nothing secret belongs here (the authorizer adds such headers at sending time).
    Headers headers;
    // Whether a transfer cut short by the end of the process may be sent again at the next start.
    bool repeatable = true;
    State state = State::queued;

    Outcome outcome = Outcome::none;
    int statusCode = 0;
    QByteArray reply;
    QString error;
};

// A persistent queue of transfers, sent one at a time on a worker thread with libcurl (the body streamed from its
// file, so memory does not grow with its size). The journal is a table of an SQLite database; it is written only on
// the thread that owns the queue, where every callback runs too. A completion is delivered, then its journal row is
// removed: when the process ends in between, the completion is delivered again at the next start, so completions
// must be idempotent.
class TransferQueue : public QObject {
    Q_OBJECT
public:
    // Headers to add when the task is sent (none: the task may not be sent, it fails).
    using Authorizer = std::function<std::optional<TransferTask::Headers>(const TransferTask &)>;
    using Completion = std::function<void(const TransferTask &)>;
    using Progress = std::function<void(const TransferTask &, qint64 sent, qint64 total)>;

    // `session` names the program's own transfers in a journal that several programs share.
    explicit TransferQueue(QString databasePath, QString session = QString(), QObject *parent = nullptr);
    ~TransferQueue() override;

    void setAuthorizer(Authorizer authorizer);
    void setCompletion(Completion completion);
    void setProgress(Progress progress);

    // Journals the task (a new id when it has none) and starts it when nothing else is on its way. The task's id;
    // empty when the journal could not be written, and then nothing is sent.
    QString enqueue(TransferTask task);
    // Takes up the journal of an earlier run: outcomes that arrived but were not handled are delivered at once,
    // before this returns; unfinished transfers are sent again, or reported `interrupted` when not repeatable.
    void resume();
    // This queue's tasks (enqueued, taken up or adopted) journaled and not yet delivered.
    int count() const;
    std::optional<TransferTask> task(const QString &id) const;
    // Makes the transfers journaled under another session this queue's own (a journal written before sessions).
    void adoptSession(const QString &other);
    // Drops the transfers of another session without a completion, for a program known to have ended without
    // finishing them. The tasks dropped, so that the caller can delete their body files.
    QList<TransferTask> dropSession(const QString &other);
    // The body files of every journaled transfer, other programs' included: files still needed by someone.
    QStringList bodyFilesOfEverySession() const;
    // Stops the transfer on its way (it fails) and drops every queued one of this queue without a completion; another
    // running copy of the program keeps its own. The tasks dropped, so that their owner can delete their body files.
    QList<TransferTask> cancelAll();

signals:
    // The last journaled task was delivered.
    void drained();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Platform
