/*
 * Exercises a Store opened on a temporary folder: keyed reads and writes, JSON conversion,
 * removal, transactions, recovery from an unreadable file, locking and concurrent writers. The
 * fixture gives each test its own folder, so nothing stored passes from one test to the next.
 * Several tests open a second Store, a plain SQLite connection or a helper process on the same
 * folder, so that what they check has gone through the database file and not just through one
 * object. Outcomes arrive as results holding either a value or a StoreError, whose code or message
 * the failure cases inspect.
 */
#include "Core/Store/Store.h"
#include "Platform/Foundation/SQLite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>
#include <vector>

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Must stay declared before the store: members are built in order and destroyed in reverse, so
    // the folder exists when its path is taken and is deleted only after the store is gone.
    QTemporaryDir dir;
    Store store{dir.path()};
};

TEST_F(StoreTest, MissingKeyIsObjectDoesNotExist)
{
    const auto read = store.data(CachingKey(QStringLiteral("never")));
    ASSERT_TRUE(read.isFailure());
    // An absent key has its own code, so callers can tell it from databaseFailure, which a locked
    // store reports.
    EXPECT_EQ(read.error().code, StoreError::Code::objectDoesNotExist);
}

// Either way of asking for the store's folder prints it once, with the same words.
TEST_F(StoreTest, BothCacheFolderDiagnosticsPrintTheFolder)
{
    const QString url = QUrl::fromLocalFile(QDir(dir.path()).absolutePath()).toString();
    for (const auto &ask : std::vector<std::function<QString()>>{[&] { return store.printCacheURL(); },
                                                                 [&] { return store.getCacheURL().toString(); }}) {
        // Each round needs its own capture, because GoogleTest permits one stdout capture at a
        // time.
        testing::internal::CaptureStdout();
        EXPECT_EQ(ask(), url);
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
        // Requiring exactly 1 catches a missing line as well as one printed twice along the way.
        EXPECT_EQ(printed.count(QStringLiteral("Cache disk url is ") + url), 1) << qPrintable(printed);
    }
}

TEST_F(StoreTest, JsonValuesRoundTripAndAnotherStoreSeesThem)
{
    // Null, text and numbers appear at the top level here, where QJsonDocument takes just an
    // object or an array, so they need checking separately.
    const std::vector<QJsonValue> values = {
        QJsonObject{{QStringLiteral("value"), 5}},
        QJsonArray{1, QStringLiteral("two"), QJsonValue::Null},
        QJsonValue(QJsonValue::Null),
        QJsonValue(QStringLiteral("text with \"quotes\"")),
        QJsonValue(12.5),
    };
    for (const QJsonValue &value : values) {
        // The key is the same in every round, so each write after the first also tests
        // replacement.
        const CachingKey key(QStringLiteral("k"));
        ASSERT_TRUE(store.setJson(key, value).isSuccess());
        Store other(dir.path());
        const auto read = other.json(key);
        ASSERT_TRUE(read.isSuccess());
        EXPECT_EQ(read.value(), value) << JSONEncoder::serialize(value).constData();
    }
    // The loop ended with 12.5, and the stored bytes are its bare JSON text, without any wrapper.
    ASSERT_TRUE(store.data(CachingKey(QStringLiteral("k"))).isSuccess());
    EXPECT_EQ(store.data(CachingKey(QStringLiteral("k"))).value(), QByteArray("12.5"));
}

TEST_F(StoreTest, KeysAreDataNotSql)
{
    // If the key were pasted into the SQL text, its quote would end the literal and the rest would
    // run as a statement. The neighbouring key "b" shows that the table and its other row survive.
    const CachingKey odd(QStringLiteral("a'; DROP TABLE objects; --"));
    ASSERT_TRUE(store.setData(odd, "1").isSuccess());
    ASSERT_TRUE(store.setData(CachingKey(QStringLiteral("b")), "2").isSuccess());
    EXPECT_EQ(store.data(odd).value(), QByteArray("1"));
    ASSERT_TRUE(store.removeObject(odd.value).isSuccess());
    EXPECT_TRUE(store.data(odd).isFailure());
    EXPECT_EQ(store.data(CachingKey(QStringLiteral("b"))).value(), QByteArray("2"));
}

TEST_F(StoreTest, RemoveAllEmptiesTheStore)
{
    store.setData(CachingKey::contacts(), "[]");
    // The bytes "null" count as a present value, so a failed read after the removal means the
    // entry itself is gone.
    store.setData(CachingKey::currentUser(), "null");
    ASSERT_TRUE(store.removeAllObjects().isSuccess());
    EXPECT_TRUE(store.data(CachingKey::contacts()).isFailure());
    EXPECT_TRUE(store.data(CachingKey::currentUser()).isFailure());
}

// Logout empties the store; what the account kept there must not stay readable in the database's files either, neither
// the last value nor one it replaced earlier.
TEST_F(StoreTest, RemoveAllLeavesNoBytesOfTheOldValuesInTheFiles)
{
    const QByteArray earlier = R"({"firstname":"Earlier-Ada-Lindqvist"})";
    const QByteArray last = R"({"firstname":"Last-Ada-Lindqvist"})";
    ASSERT_TRUE(store.setData(CachingKey::currentUser(), earlier).isSuccess());
    // Puts 3002 bytes between the two user writes, so the database holds more than the user's row
    // when that row is replaced.
    ASSERT_TRUE(store.setData(CachingKey::contacts(), "[" + QByteArray(3000, ' ') + "]").isSuccess());
    ASSERT_TRUE(store.setData(CachingKey::currentUser(), last).isSuccess());
    ASSERT_TRUE(store.removeAllObjects().isSuccess());

    // In WAL mode SQLite keeps recent pages in the "-wal" file, and deleting a row does not by
    // itself wipe its bytes, so both files are searched. The log need not exist, hence the skip
    // when a file does not open.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(store.databasePath() + suffix);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains("Ada-Lindqvist")) << qPrintable(file.fileName());
    }
}

TEST_F(StoreTest, FailedTransactionLeavesNothingBehindAndNestedOnesJoin)
{
    const CachingKey a(QStringLiteral("a"));
    const CachingKey b(QStringLiteral("b"));
    store.setData(a, "1");
    const auto failed = store.write([&](Store::Transaction &t) {
        t.setData(a, "2");
        // SQLite has no nested BEGIN, so a write made inside another joins the open transaction.
        // Its success is provisional: b = "3" still disappears when the outer write fails.
        const auto inner = store.write([&](Store::Transaction &u) { return u.setData(b, "3"); });
        EXPECT_TRUE(inner.isSuccess());
        // No database error occurs here; the failure returned by the callback is enough to undo
        // everything, leaving a at "1" instead of "2".
        return Platform::Result<Platform::Unit, StoreError>::failure(StoreError::encoding(QStringLiteral("stop")));
    });
    EXPECT_TRUE(failed.isFailure());
    EXPECT_EQ(store.data(a).value(), QByteArray("1"));
    EXPECT_TRUE(store.data(b).isFailure());
}

// A store file that is not a database (damaged, or overwritten by something else) gives way to a new store, instead
// of every read and write waiting and failing from then on.
TEST_F(StoreTest, AnUnreadableFileGivesWayToANewStore)
{
    // The fixture has already constructed the store, so the damage happens underneath an existing
    // object. The log is overwritten too, so no intact pages remain there to recover from.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile damaged(store.databasePath() + suffix);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'x'));
    }
    const CachingKey key(QStringLiteral("k"));
    const auto written = store.setData(key, "1");
    ASSERT_TRUE(written.isSuccess()) << qPrintable(written.error().message);
    // Reading through a new Store shows that the replacement database sits at the usual path.
    EXPECT_EQ(Store(dir.path()).data(key).value(), QByteArray("1"));
}

// Another program that keeps the store locked (a tool holding it open exclusively): the store gives up once its
// wait for the lock is over and says why, instead of hanging the program for hours.
TEST_F(StoreTest, AStoreLockedElsewhereFailsInsteadOfHanging)
{
    auto holder = Platform::SQLite::Database::open(store.databasePath(), 0);
    ASSERT_TRUE(holder);
    // In WAL mode BEGIN EXCLUSIVE alone still admits readers, so the locking mode is set first to
    // shut those out as well.
    ASSERT_TRUE(holder->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN EXCLUSIVE; CREATE TABLE other (a); ")));

    const auto read = store.data(CachingKey(QStringLiteral("k")));
    ASSERT_TRUE(read.isFailure());
    EXPECT_EQ(read.error().code, StoreError::Code::databaseFailure);
    EXPECT_TRUE(read.error().message.contains(QLatin1String("locked"))) << qPrintable(read.error().message);

    holder->exec(QStringLiteral("COMMIT"));
    // With exclusive locking mode COMMIT keeps the file lock; the connection has to go before the
    // store can write again.
    holder.reset();
    ASSERT_TRUE(store.setData(CachingKey(QStringLiteral("k")), "1").isSuccess());
}

// Read-modify-write from two threads and a second process at once: every append must survive.
TEST_F(StoreTest, ConcurrentAppendsFromThreadsAndAnotherProcessLoseNothing)
{
    const CachingKey key(QStringLiteral("list"));
    const int perWriter = 120;
    const auto append = [&](const QString &tag) {
        // Each writer opens its own Store, so the writers meet only in the database.
        Store mine(dir.path());
        for (int i = 0; i < perWriter; ++i) {
            // Read and write share one transaction. Were the read outside it, two writers could
            // load the same list and the later write would drop the other's entry.
            const auto written = mine.write([&](Store::Transaction &t) {
                const auto current = t.json(key);
                QJsonArray list = current.isSuccess() ? current.value().toArray() : QJsonArray();
                list.append(QJsonObject{{QStringLiteral("tag"), tag}, {QStringLiteral("n"), i}});
                return t.setJson(key, list);
            });
            // ASSERT_TRUE returns from this lambda only, so after a failed write the test still
            // joins the thread and waits for the process.
            ASSERT_TRUE(written.isSuccess()) << qPrintable(written.error().message);
        }
    };

    QProcess other;
    // Five arguments plus the program name make the six that the helper's "list" mode expects.
    other.start(QStringLiteral(STORE_WRITER_HELPER),
                {QStringLiteral("list"), dir.path(), key.value, QStringLiteral("process"), QString::number(perWriter)});
    ASSERT_TRUE(other.waitForStarted());
    QThread *thread = QThread::create([&] { append(QStringLiteral("thread")); });
    thread->start();
    append(QStringLiteral("main"));
    thread->wait();
    delete thread;
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().constData();

    const QJsonArray list = store.json(key).value().toArray();
    QSet<QString> seen;
    // Tag and number together identify an append, "main0" to "main119" for example. The list size
    // of 360 shows that none was lost, and the equal set size that none was doubled.
    for (const QJsonValue &entry : list)
        seen.insert(entry[QStringLiteral("tag")].toString() + QString::number(entry[QStringLiteral("n")].toInt()));
    EXPECT_EQ(list.size(), 3 * perWriter);
    EXPECT_EQ(seen.size(), 3 * perWriter);
}

} // namespace
