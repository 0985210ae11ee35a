// The persistent transfer queue: what a restart finds in the journal.
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Waiting.h"

#include "Platform/Network/TransferQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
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
        backend.delayNext(QStringLiteral("/feed/recent"), 1, 1500);
        TransferQueue queue(database());
        repeatableID = queue.enqueue(taskTo(QStringLiteral("/feed/recent"), true));
        onceID = queue.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
        ASSERT_TRUE(waitUntil([&] { return queue.task(repeatableID)->state == TransferTask::State::running; }, 2s));
        // The queue goes away with its transfer on the way, as in a killed process; the journal stays.
    }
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

TEST_F(TransferQueueTest, twoRunningCopiesOfAProgramNeitherSendNorDropEachOthersTransfers)
{
    // Two shares at once: each program is its own queue on the one journal, under the one session.
    backend.delayNext(QStringLiteral("/feed/recent"), 1, 1000);
    TransferQueue first(database(), QStringLiteral("share"));
    TransferQueue second(database(), QStringLiteral("share"));
    QStringList firstDelivered;
    QList<TransferTask> secondDelivered;
    first.setCompletion([&](const TransferTask &task) { firstDelivered.append(task.id); });
    second.setCompletion([&](const TransferTask &task) { secondDelivered.append(task); });
    const QString running = second.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
    const QString waiting = second.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
    const QString own = first.enqueue(taskTo(QStringLiteral("/feed/recent"), false));
    ASSERT_TRUE(waitUntil([&] { return firstDelivered.size() == 1; }, 10s));
    EXPECT_EQ(firstDelivered, QStringList{own}) << "the other program's waiting transfer is its own to send";

    // The person leaves the first share.
    first.cancelAll();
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
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> connection;
    bool closed = false;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        connection = silent.nextPendingConnection();
        QObject::connect(connection, &QTcpSocket::readyRead, connection, [&] { connection->readAll(); });
        QObject::connect(connection, &QTcpSocket::disconnected, [&] { closed = true; });
    });
    TransferQueue queue(database());
    TransferTask task = taskTo(QString(), false);
    task.destination = QUrl(QStringLiteral("http://127.0.0.1:%1/media/upload/x").arg(silent.serverPort()));
    const QString id = queue.enqueue(task);
    ASSERT_TRUE(waitUntil([&] { return !connection.isNull(); }, 10s));

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(queue.count(), 1) << "kept for the next start";
    EXPECT_TRUE(waitUntil([&] { return closed; }, 10s)) << "the upload still runs after the program quit";
}
