// The persistent transfer queue: what a restart finds in the journal.
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/RawServer.h"
#include "tests/support/Waiting.h"

#include "Platform/Foundation/SQLite.h"
#include "Platform/Network/TransferQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Platform::TransferQueue;
using Platform::TransferTask;

class TransferQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        body = dir.filePath(QStringLiteral("body"));
        QFile file(body);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("visibility=contacts");
    }

    TransferTask taskTo(const QString &path, bool repeatable)
    {
        TransferTask task;
        task.kind = QStringLiteral("test");
        task.bodyFiles = {body};
        task.destination = QUrl(backend.origin() + path);
        task.headers = {{"content-type", "application/x-www-form-urlencoded"}};
        task.repeatable = repeatable;
        return task;
    }

    QString database() const { return dir.filePath(QStringLiteral("Store")); }

    // Writes queued rows into the journal as another program or an older build may have left them; `id` is SQL.
    void journal(const QStringList &ids, const QUrl &destination)
    {
        const auto db = Platform::SQLite::Database::open(database(), 5000);
        ASSERT_TRUE(db);
        // A journal from before ids were required.
        ASSERT_TRUE(db->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS transfers (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE, kind TEXT, "
            "description TEXT, body_file TEXT, destination BLOB, headers BLOB, repeatable INTEGER, state INTEGER, "
            "outcome INTEGER, status INTEGER, reply BLOB, error TEXT, session TEXT NOT NULL DEFAULT '')")));
        ASSERT_TRUE(db->exec(QStringLiteral("BEGIN")));
        for (const QString &id : ids) {
            auto insert = db->prepare(
                QStringLiteral("INSERT INTO transfers (id, kind, body_file, destination, headers, repeatable, state, "
                               "outcome, status) VALUES (%1, 'test', ?, ?, '[]', 1, 0, 0, 0)")
                    .arg(id));
            insert.bind(QStringLiteral("[\"%1\"]").arg(body)).bind(destination.toEncoded());
            ASSERT_TRUE(insert.run()) << qPrintable(insert.errorText());
        }
        ASSERT_TRUE(db->exec(QStringLiteral("COMMIT")));
    }

    int calls(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request[QStringLiteral("path")].toString() == path;
        return count;
    }

    E2EBackend backend;
    QTemporaryDir dir;
    QString body;
};

TEST_F(TransferQueueTest, aTaskThatCannotBeSentFailsAndTheQueueGoesOn)
{
    TransferQueue queue(database());
    queue.setAuthorizer([](const TransferTask &task) -> std::optional<TransferTask::Headers> {
        if (task.description == QLatin1String("refused"))
            return std::nullopt;
        return TransferTask::Headers{};
    });
    QList<TransferTask> delivered;
    queue.setCompletion([&](const TransferTask &task) { delivered.append(task); });
    TransferTask refused = taskTo(QStringLiteral("/feed/recent"), true);
    refused.description = QStringLiteral("refused");
    TransferTask missing = taskTo(QStringLiteral("/feed/recent"), true);
    missing.bodyFiles = {body, dir.filePath(QStringLiteral("gone"))};
    queue.enqueue(refused);
    queue.enqueue(missing);
    queue.enqueue(taskTo(QStringLiteral("/feed/recent"), true));

    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 3; }, 10s));
    EXPECT_EQ(delivered.at(0).outcome, TransferTask::Outcome::failed);
    EXPECT_EQ(delivered.at(1).outcome, TransferTask::Outcome::failed);
    EXPECT_EQ(delivered.at(2).outcome, TransferTask::Outcome::replied);
    EXPECT_EQ(queue.count(), 0);
}

TEST_F(TransferQueueTest, aRestartDeliversByTaskIdWhatTheEarlierRunLeft)
{
    QString repeatableID;
    QString onceID;
    {
        backend.holdNext(QStringLiteral("/feed/recent"));
        TransferQueue queue(database());
        repeatableID = queue.enqueue(taskTo(QStringLiteral("/feed/recent"), true));
        onceID = queue.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
        ASSERT_TRUE(waitUntil([&] { return queue.task(repeatableID)->state == TransferTask::State::running; }, 2s));
        // The queue goes away with its transfer on the way, as in a killed process; the journal stays.
    }
    backend.release(QStringLiteral("/feed/recent"));
    // A program with a session of its own sees none of them until it takes over the journal written without one.
    TransferQueue queue(database(), QStringLiteral("app"));
    QList<TransferTask> delivered;
    queue.setCompletion([&](const TransferTask &task) { delivered.append(task); });
    EXPECT_EQ(queue.count(), 0);
    queue.adoptSession(QString());
    ASSERT_EQ(queue.count(), 2);
    queue.resume();
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }, 10s));
    // Not repeatable: reported at once, inside resume.
    EXPECT_EQ(delivered.at(0).id, onceID);
    EXPECT_EQ(delivered.at(0).outcome, TransferTask::Outcome::interrupted);
    EXPECT_EQ(delivered.at(1).id, repeatableID);
    EXPECT_EQ(delivered.at(1).outcome, TransferTask::Outcome::replied) << "sent again";
    EXPECT_EQ(delivered.at(1).statusCode, 200);
    EXPECT_EQ(queue.count(), 0);
}

// A row whose id reads back as other text could never be marked or removed by it: it was sent again at every turn
// of the queue, for good. It is dropped once, with one log line; the readable rows go as usual.
TEST_F(TransferQueueTest, aJournalRowWhoseIdCannotBeReadIsDroppedOnce)
{
    const QUrl destination(backend.origin() + QStringLiteral("/feed/recent"));
    backend.control(QStringLiteral("clear_requests"));
    journal({QStringLiteral("'readable'"), QStringLiteral("X'616263'"), QStringLiteral("CAST(X'C328' AS TEXT)"),
             QStringLiteral("NULL")},
            destination);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg && message.contains(QLatin1String("journal")))
                warnings << message;
        });
    {
        TransferQueue queue(database());
        QStringList delivered;
        queue.setCompletion([&](const TransferTask &task) { delivered << task.id; });
        bool drained = false;
        QObject::connect(&queue, &TransferQueue::drained, [&] { drained = true; });
        queue.resume();
        EXPECT_TRUE(waitUntil([&] { return drained; }, 10s));
        EXPECT_EQ(delivered, QStringList{QStringLiteral("readable")});
    }
    TransferQueue again(database());
    again.resume();
    qInstallMessageHandler(previous);
    EXPECT_EQ(again.count(), 0);
    EXPECT_EQ(calls(QStringLiteral("/feed/recent")), 1) << "sent once: the readable row";
    EXPECT_EQ(warnings.size(), 3) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Tasks that may not be sent fail one after the other: the queue goes through them in a loop, not by calling the
// next step from inside the last, where the call depth grew with every task.
TEST_F(TransferQueueTest, refusedTasksFailInOnePassAtOneCallDepth)
{
    const int tasks = 500;
    QStringList ids;
    for (int i = 0; i < tasks; ++i)
        ids << QStringLiteral("'refused-%1'").arg(i);
    journal(ids, QUrl(backend.origin() + QStringLiteral("/feed/recent")));
    TransferQueue queue(database());
    queue.setAuthorizer([](const TransferTask &) { return std::optional<TransferTask::Headers>(); });
    std::uintptr_t deepest = 0;
    std::uintptr_t shallowest = UINTPTR_MAX;
    int delivered = 0;
    queue.setCompletion([&](const TransferTask &task) {
        const auto depth = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        deepest = std::max(deepest, depth);
        shallowest = std::min(shallowest, depth);
        delivered += task.outcome == TransferTask::Outcome::failed;
    });
    queue.resume();
    EXPECT_EQ(delivered, tasks) << "all of them, inside resume";
    EXPECT_LT(deepest - shallowest, 4096u) << "the stack grew with the tasks";
    EXPECT_EQ(queue.count(), 0);
}

TEST_F(TransferQueueTest, twoRunningCopiesOfAProgramNeitherSendNorDropEachOthersTransfers)
{
    // Two shares at once: each program is its own queue on the one journal, under the one session.
    backend.holdNext(QStringLiteral("/feed/recent"));
    TransferQueue first(database(), QStringLiteral("share"));
    TransferQueue second(database(), QStringLiteral("share"));
    QStringList firstDelivered;
    QList<TransferTask> secondDelivered;
    first.setCompletion([&](const TransferTask &task) { firstDelivered.append(task.id); });
    second.setCompletion([&](const TransferTask &task) { secondDelivered.append(task); });
    const QString running = second.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
    // The second program's first transfer is on its way, its reply held.
    ASSERT_TRUE(waitUntil([&] { return calls(QStringLiteral("/feed/recent")) > 0; }, 10s));
    const QString waiting = second.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
    const QString own = first.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
    ASSERT_TRUE(waitUntil([&] { return firstDelivered.size() == 1; }, 10s));
    EXPECT_EQ(firstDelivered, QStringList{own}) << "the other program's waiting transfer is its own to send";

    // The person leaves the first share.
    first.cancelAll();
    backend.release(QStringLiteral("/feed/recent"));
    ASSERT_TRUE(waitUntil([&] { return secondDelivered.size() == 2; }, 10s));
    EXPECT_EQ(secondDelivered.at(0).id, running);
    EXPECT_EQ(secondDelivered.at(1).id, waiting);
    for (const TransferTask &task : secondDelivered)
        EXPECT_EQ(task.outcome, TransferTask::Outcome::replied);
    EXPECT_EQ(second.count(), 0);
}

} // namespace

// A program that quits while a transfer is on its way (Quit Now in the app, the share program left during an upload)
// must not end with the upload worker still sending: the exit handlers take down the libraries the worker uses, and
// the program crashed on its way out. The transfer stops when the program quits; it stays journaled for the next
// start.
TEST_F(TransferQueueTest, quittingStopsTheTransferOnItsWay)
{
    // Takes the upload and never answers, as a backend over a connection that went quiet.
    RawServer silent(RawAnswer::silent());
    TransferQueue queue(database());
    TransferTask task = taskTo(QString(), false);
    task.destination = QUrl(QStringLiteral("http://127.0.0.1:%1/media/upload/x").arg(silent.port()));
    const QString id = queue.enqueue(task);
    ASSERT_TRUE(waitUntil([&] { return silent.connections == 1; }, 10s));

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(queue.count(), 1) << "kept for the next start";
    EXPECT_TRUE(waitUntil([&] { return silent.closedConnections == 1; }, 10s))
        << "the upload still runs after the program quit";
}
