#include "Platform/Network/TransferQueue.h"

#include "Platform/Foundation/Module.h"
#include "Platform/Foundation/SQLite.h"
#include "Platform/Network/Uploading/Uploading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <thread>

namespace Platform {

namespace {

constexpr auto progressInterval = std::chrono::milliseconds(100);

QByteArray encodeHeaders(const TransferTask::Headers &headers)
{
    QJsonArray list;
    for (const auto &[name, value] : headers)
        list.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

TransferTask::Headers decodeHeaders(const QByteArray &json)
{
    TransferTask::Headers headers;
    const QJsonArray list = QJsonDocument::fromJson(json).array();
    for (const QJsonValue &entry : list) {
        const QJsonArray pair = entry.toArray();
        if (pair.size() == 2)
            headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1()});
    }
    return headers;
}

struct Transfer {
    TransferTask task;
    TransferTask::Headers extraHeaders;
    std::atomic<bool> cancelled = false;
    // Written by the worker only, read after it ended.
    int statusCode = 0;
    QByteArray reply;
    QString error;
    bool answered = false;
    std::chrono::steady_clock::time_point lastProgress;
    std::function<void(qint64, qint64)> progress;
};

// Runs on the worker thread.
void perform(Transfer &transfer)
{
    Uploading::Request request;
    for (const QString &path : transfer.task.bodyFiles) {
        if (!QFileInfo::exists(path)) {
            transfer.error = QStringLiteral("A body file is missing.");
            return;
        }
        request.bodyPaths.append(QFile::encodeName(path));
        request.size += QFileInfo(path).size();
    }
    // Loaded once, on the worker of the first upload.
    static Uploading::Uploader *const uploader =
        moduleInterface<Uploading::Uploader>(QStringLiteral(PLATFORM_UPLOADING_MODULE));
    if (!uploader) {
        transfer.error = QStringLiteral("Uploads are unavailable.");
        return;
    }
    for (const auto &list : {transfer.task.headers, transfer.extraHeaders})
        for (const auto &[name, value] : list)
            request.headerLines.append(name + ": " + value);
    request.url = transfer.task.destination.toEncoded();
    const Uploading::Progress progress = [&transfer](qint64 sent, qint64 total) {
        if (transfer.cancelled)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (total > 0 && (now - transfer.lastProgress >= progressInterval || sent == total)) {
            transfer.lastProgress = now;
            transfer.progress(sent, total);
        }
        return true;
    };
    Uploading::Outcome outcome;
    uploader->perform(request, progress, outcome);
    transfer.answered = outcome.answered;
    transfer.statusCode = outcome.statusCode;
    transfer.reply = std::move(outcome.reply);
    transfer.error = std::move(outcome.error);
}

} // namespace

struct TransferQueue::Impl {
    TransferQueue *owner = nullptr;
    std::unique_ptr<Platform::SQLite::Database> database;
    // Every program keeps its own transfers in the shared journal: one never takes up or drops another's.
    QString session;
    Authorizer authorizer;
    Completion completion;
    Progress progress;
    std::shared_ptr<Transfer> current;
    std::thread worker;
    bool delivering = false;
    // Destinations of this run's tasks that may not be sent twice; the journal keeps them without their query,
    // which may carry a credential.
    QHash<QString, QUrl> destinations;
    // The tasks this queue enqueued or took up: two running copies of one program share a session, and neither
    // sends, drops or counts the other's.
    QSet<QString> owned;

    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        if (!database)
            return false;
        auto query = database->prepare(sql);
        for (const QVariant &value : values)
            query.bind(value);
        return query.run();
    }

    static TransferTask fromRow(const Platform::SQLite::Statement &q)
    {
        TransferTask task;
        task.id = q.value(0).toString();
        task.kind = q.value(1).toString();
        task.description = q.value(2).toString();
        for (const QJsonValue &path : QJsonDocument::fromJson(q.value(3).toByteArray()).array())
            task.bodyFiles.append(path.toString());
        task.destination = QUrl::fromEncoded(q.value(4).toByteArray());
        task.headers = decodeHeaders(q.value(5).toByteArray());
        task.repeatable = q.value(6).toBool();
        task.state = TransferTask::State(q.value(7).toInt());
        task.outcome = TransferTask::Outcome(q.value(8).toInt());
        task.statusCode = q.value(9).toInt();
        task.reply = q.value(10).toByteArray();
        task.error = q.value(11).toString();
        return task;
    }

    QList<TransferTask> tasks(const QString &where, const QVariantList &values = {}) const
    {
        return tasksOf(session, where, values);
    }

    // The tasks journaled under a session (another program's too). A row whose id does not read back as the text it
    // was written as (another program's blob, bytes that are no UTF-8, none at all) could never be updated or
    // removed by that id, so it would be sent at every turn for good: it is dropped, with a log line.
    QList<TransferTask> tasksOf(const QString &ofSession, const QString &where = QString(),
                                const QVariantList &values = {}) const
    {
        QList<TransferTask> list;
        if (!database)
            return list;
        auto query = database->prepare(
            QStringLiteral("SELECT id, kind, description, body_file, destination, headers, repeatable, "
                           "state, outcome, status, reply, error, seq FROM transfers WHERE session = ? ")
            + (where.isEmpty() ? QString() : QStringLiteral("AND ") + where) + QStringLiteral(" ORDER BY seq"));
        query.bind(ofSession);
        for (const QVariant &value : values)
            query.bind(value);
        QVariantList unreadable;
        while (query.next()) {
            const QVariant id = query.value(0);
            if (id.typeId() != QMetaType::QString || id.toString().toUtf8() != query.bytes(0))
                unreadable.append(query.value(12));
            else
                list.append(fromRow(query));
        }
        for (const QVariant &seq : unreadable) {
            qWarning("A transfer of the journal whose id cannot be read was dropped");
            exec(QStringLiteral("DELETE FROM transfers WHERE seq = ?"), {seq});
        }
        return list;
    }

    QList<TransferTask> ownTasks(const QString &where = QString(), const QVariantList &values = {}) const
    {
        QList<TransferTask> list = tasks(where, values);
        list.removeIf([this](const TransferTask &task) { return !owned.contains(task.id); });
        return list;
    }

    bool finish(TransferTask &task)
    {
        task.state = TransferTask::State::finished;
        return exec(QStringLiteral("UPDATE transfers SET state = ?, outcome = ?, status = ?, reply = ?, error = ? "
                                   "WHERE id = ?"),
                    {int(task.state), int(task.outcome), task.statusCode, task.reply, task.error, task.id});
    }

    void deliver(TransferTask task)
    {
        if (const auto found = destinations.constFind(task.id); found != destinations.constEnd())
            task.destination = destinations.take(task.id);
        delivering = true;
        if (completion)
            completion(task);
        delivering = false;
        exec(QStringLiteral("DELETE FROM transfers WHERE id = ?"), {task.id});
        owned.remove(task.id);
    }

    void joinWorker()
    {
        if (worker.joinable())
            worker.join();
    }

    // Starts the oldest queued task when nothing is on its way. Those the authorizer refuses fail one after the
    // other in one pass, however many there are.
    void startNext()
    {
        if (current)
            return;
        const QList<TransferTask> queued = ownTasks(QStringLiteral("state = ?"), {int(TransferTask::State::queued)});
        for (const TransferTask &next : queued) {
            // A completion may have dropped the rest, or taken up the journal again.
            if (current)
                return;
            if (owned.contains(next.id) && start(next))
                return;
        }
        if (ownTasks().isEmpty())
            emit owner->drained();
    }

    // Sends the task, or delivers it failed when it may not be sent: whether it is on its way.
    bool start(TransferTask task)
    {
        if (const auto found = destinations.constFind(task.id); found != destinations.constEnd())
            task.destination = *found;
        std::optional<TransferTask::Headers> extra =
            authorizer ? authorizer(task) : std::optional<TransferTask::Headers>(TransferTask::Headers{});
        if (!extra) {
            task.outcome = TransferTask::Outcome::failed;
            task.error = QStringLiteral("The destination is not allowed.");
            finish(task);
            deliver(task);
            return false;
        }
        task.state = TransferTask::State::running;
        exec(QStringLiteral("UPDATE transfers SET state = ? WHERE id = ?"), {int(task.state), task.id});

        auto transfer = std::make_shared<Transfer>();
        transfer->task = task;
        transfer->extraHeaders = *extra;
        QPointer<TransferQueue> guard(owner);
        const TransferTask progressTask = task;
        transfer->progress = [guard, progressTask](qint64 sent, qint64 total) {
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, progressTask, sent, total] {
                    if (guard && guard->impl->progress)
                        guard->impl->progress(progressTask, sent, total);
                },
                Qt::QueuedConnection);
        };
        current = transfer;
        joinWorker();
        worker = std::thread([guard, transfer] {
            perform(*transfer);
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, transfer] {
                    if (guard)
                        guard->impl->transferEnded(transfer);
                },
                Qt::QueuedConnection);
        });
        return true;
    }

    void transferEnded(const std::shared_ptr<Transfer> &transfer)
    {
        if (current != transfer)
            return;
        joinWorker();
        current.reset();
        TransferTask task = transfer->task;
        if (transfer->answered) {
            task.outcome = TransferTask::Outcome::replied;
            task.statusCode = transfer->statusCode;
            task.reply = transfer->reply;
        } else {
            task.outcome = TransferTask::Outcome::failed;
            task.error = transfer->error;
        }
        // A task dropped by cancelAll has no row any more: nobody waits for it.
        if (!tasks(QStringLiteral("id = ?"), {task.id}).isEmpty()) {
            finish(task);
            deliver(task);
        }
        startNext();
    }
};

TransferQueue::TransferQueue(QString databasePath, QString session, QObject *parent)
    : QObject(parent)
    , impl(std::make_unique<Impl>())
{
    impl->owner = this;
    // A program that quits with a transfer on its way stops it and waits for the worker before it ends: a worker
    // still sending while the exit handlers take down the libraries it uses crashed the program on its way out. The
    // transfer stays journaled and is taken up at the next start, as after any end of the process.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            if (impl->current)
                impl->current->cancelled = true;
            impl->joinWorker();
        });
    // Bound as text: a null string would be SQL's NULL, which equals nothing.
    impl->session = session.isNull() ? QStringLiteral("") : std::move(session);
    QDir().mkpath(QFileInfo(databasePath).absolutePath());
    impl->database = Platform::SQLite::Database::open(databasePath, 5000);
    if (impl->database) {
        impl->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        impl->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS transfers (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE NOT NULL, "
            "kind TEXT, description TEXT, body_file TEXT, destination BLOB, headers BLOB, repeatable INTEGER, "
            "state INTEGER, outcome INTEGER, status INTEGER, reply BLOB, error TEXT, session TEXT NOT NULL DEFAULT "
            "'')"));
        // A journal written before transfers had sessions: its rows get the empty session (see adoptSession).
        impl->exec(QStringLiteral("ALTER TABLE transfers ADD COLUMN session TEXT NOT NULL DEFAULT ''"));
    }
}

TransferQueue::~TransferQueue()
{
    if (impl->current)
        impl->current->cancelled = true;
    impl->joinWorker();
}

void TransferQueue::setAuthorizer(Authorizer authorizer)
{
    impl->authorizer = std::move(authorizer);
}

void TransferQueue::setCompletion(Completion completion)
{
    impl->completion = std::move(completion);
}

void TransferQueue::setProgress(Progress progress)
{
    impl->progress = std::move(progress);
}

QString TransferQueue::enqueue(TransferTask task)
{
    if (task.id.isEmpty())
        task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.state = TransferTask::State::queued;
    QUrl journaled = task.destination;
    if (!task.repeatable) {
        impl->destinations.insert(task.id, task.destination);
        journaled.setQuery(QString());
    }
    const bool written = impl->exec(
        QStringLiteral("INSERT INTO transfers (id, kind, description, body_file, destination, headers, "
                       "repeatable, state, outcome, status, session) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
        {task.id, task.kind, task.description,
         QJsonDocument(QJsonArray::fromStringList(task.bodyFiles)).toJson(QJsonDocument::Compact),
         journaled.toEncoded(), encodeHeaders(task.headers), task.repeatable, int(task.state), impl->session});
    if (!written) {
        impl->destinations.remove(task.id);
        return {};
    }
    impl->owned.insert(task.id);
    // A completion handler that queues the next transfer has it started once the handler is done.
    if (!impl->delivering)
        impl->startNext();
    else
        QMetaObject::invokeMethod(
            this, [this] { impl->startNext(); }, Qt::QueuedConnection);
    return task.id;
}

void TransferQueue::resume()
{
    if (impl->current)
        return;
    const QList<TransferTask> journaled = impl->tasks(QString());
    for (const TransferTask &task : journaled)
        impl->owned.insert(task.id);
    for (TransferTask task : journaled) {
        if (task.state == TransferTask::State::finished) {
            impl->deliver(task);
        } else {
            if (task.repeatable) {
                impl->exec(QStringLiteral("UPDATE transfers SET state = ? WHERE id = ?"),
                           {int(TransferTask::State::queued), task.id});
            } else if (!impl->destinations.contains(task.id)) {
                task.outcome = TransferTask::Outcome::interrupted;
                impl->finish(task);
                impl->deliver(task);
            }
        }
    }
    impl->startNext();
}

int TransferQueue::count() const
{
    return int(impl->ownTasks().size());
}

void TransferQueue::adoptSession(const QString &other)
{
    const QString adopted = other.isNull() ? QStringLiteral("") : other;
    for (const TransferTask &task : impl->tasksOf(adopted))
        impl->owned.insert(task.id);
    impl->exec(QStringLiteral("UPDATE transfers SET session = ? WHERE session = ?"), {impl->session, adopted});
}

QList<TransferTask> TransferQueue::dropSession(const QString &other)
{
    const QString dropped = other.isNull() ? QStringLiteral("") : other;
    if (dropped == impl->session)
        return {};
    const QList<TransferTask> tasks = impl->tasksOf(dropped);
    for (const TransferTask &task : tasks)
        impl->exec(QStringLiteral("DELETE FROM transfers WHERE id = ?"), {task.id});
    return tasks;
}

QStringList TransferQueue::bodyFilesOfEverySession() const
{
    QStringList files;
    if (!impl->database)
        return files;
    auto query = impl->database->prepare(QStringLiteral("SELECT body_file FROM transfers"));
    while (query.next())
        for (const QJsonValue &path : QJsonDocument::fromJson(query.value(0).toByteArray()).array())
            files.append(path.toString());
    return files;
}

std::optional<TransferTask> TransferQueue::task(const QString &id) const
{
    const QList<TransferTask> found = impl->tasks(QStringLiteral("id = ?"), {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<TransferTask> TransferQueue::cancelAll()
{
    const QList<TransferTask> dropped = impl->ownTasks();
    for (const TransferTask &task : dropped)
        impl->exec(QStringLiteral("DELETE FROM transfers WHERE id = ?"), {task.id});
    impl->owned.clear();
    if (impl->current)
        impl->current->cancelled = true;
    return dropped;
}

} // namespace Platform
