#include "Core/Store/Store.h"

#include "Core/Log/Log.h"
#include "Core/Module/File/FileManagerExt.h"

#include "Platform/Foundation/SQLite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <QThreadStorage>

#include <unordered_map>

namespace {

using Platform::SQLite::Database;

const auto busyTimeoutMilliseconds = 10000;
const auto databaseFileName = QStringLiteral("Store");

// A connection may only be used by the thread that made it, so each thread keeps its own per database file; they
// close when the thread ends.
struct ThreadConnections {
    std::unordered_map<QString, std::unique_ptr<Database>> byPath;
    QHash<QString, int> transactionDepth;
};

QThreadStorage<ThreadConnections *> threadConnections;

ThreadConnections &connectionsOfThisThread()
{
    if (!threadConnections.hasLocalData())
        threadConnections.setLocalData(new ThreadConnections);
    return *threadConnections.localData();
}

// This thread's open connection to the file; connection() made it.
Database &database(const QString &path)
{
    return *connectionsOfThisThread().byPath.at(path);
}

// Switching to WAL needs the database to itself and SQLite does not wait for that, so a program that opens the store
// while the other one writes tries again. Once the file is in WAL mode the check below finds it so at once.
bool enableWriteAheadLog(Database &db)
{
    const auto isWal = [&](const QString &statement) {
        auto query = db.prepare(statement);
        return query.next() && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    };
    // Each statement may itself wait out the busy timeout for a lock held elsewhere: the attempts together wait no
    // longer than that either.
    QElapsedTimer waited;
    waited.start();
    for (int attempt = 0; attempt < 500 && !waited.hasExpired(busyTimeoutMilliseconds); ++attempt) {
        if (isWal(QStringLiteral("PRAGMA journal_mode")))
            return true;
        if (db.lastFailure() == Database::Failure::busy && waited.hasExpired(busyTimeoutMilliseconds))
            break;
        if (isWal(QStringLiteral("PRAGMA journal_mode=WAL")))
            return true;
        // Only a lock held elsewhere goes away by waiting (a switch the other program's write prevents is no error).
        const auto failure = db.lastFailure();
        if (failure != Database::Failure::none && failure != Database::Failure::busy)
            return false;
        QThread::msleep(20);
    }
    return false;
}

// An open connection set up for the objects; none with the reason in `message`, or with a null message when the file
// is not a readable database.
std::unique_ptr<Database> openReady(const QString &path, QString *message)
{
    auto db = Database::open(path, busyTimeoutMilliseconds, message);
    if (!db)
        return nullptr;
    // Deleted and replaced values are overwritten with zeros, so that logout leaves nothing of the account readable.
    const bool ready = enableWriteAheadLog(*db) && db->exec(QStringLiteral("PRAGMA synchronous=NORMAL"))
                       && db->exec(QStringLiteral("PRAGMA secure_delete=ON"))
                       && db->exec(QStringLiteral(
                           "CREATE TABLE IF NOT EXISTS objects (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)"));
    if (ready)
        return db;
    *message =
        db->lastFailure() == Database::Failure::unreadableFile ? QString() : QStringLiteral("open: ") + db->lastError();
    return nullptr;
}

Platform::Result<QByteArray, StoreError> selectValue(const QString &connectionName, const CachingKey &key)
{
    auto query = database(connectionName).prepare(QStringLiteral("SELECT value FROM objects WHERE key = ?"));
    query.bind(key.value);
    if (!query.next()) {
        if (query.failed())
            return Platform::Result<QByteArray, StoreError>::failure(
                StoreError::database(QStringLiteral("select: ") + query.errorText()));
        return Platform::Result<QByteArray, StoreError>::failure(StoreError::objectDoesNotExist());
    }
    return Platform::Result<QByteArray, StoreError>::success(query.bytes(0));
}

Platform::Result<Platform::Unit, StoreError> upsertValue(const QString &connectionName, const CachingKey &key,
                                                         const QByteArray &json)
{
    auto query =
        database(connectionName).prepare(QStringLiteral("INSERT OR REPLACE INTO objects (key, value) VALUES (?, ?)"));
    query.bind(key.value).bind(json);
    if (!query.run())
        return Platform::Result<Platform::Unit, StoreError>::failure(
            StoreError::database(QStringLiteral("insert: ") + query.errorText()));
    return Platform::Result<Platform::Unit, StoreError>::success({});
}

Platform::Result<Platform::Unit, StoreError> deleteValue(const QString &connectionName, const QString &key)
{
    auto query = database(connectionName).prepare(QStringLiteral("DELETE FROM objects WHERE key = ?"));
    query.bind(key);
    if (!query.run())
        return Platform::Result<Platform::Unit, StoreError>::failure(StoreError::database(query.errorText()));
    return Platform::Result<Platform::Unit, StoreError>::success({});
}

Platform::Result<QJsonValue, StoreError> toJson(const Platform::Result<QByteArray, StoreError> &bytes)
{
    if (bytes.isFailure())
        return Platform::Result<QJsonValue, StoreError>::failure(bytes.error());
    const auto value = JSONDecoder::parse(bytes.value());
    if (!value)
        return Platform::Result<QJsonValue, StoreError>::failure(
            StoreError::decoding(QStringLiteral("stored bytes are not JSON")));
    return Platform::Result<QJsonValue, StoreError>::success(*value);
}

} // namespace

Store::Store(QString rootDirectory)
    : rootDirectory(std::move(rootDirectory))
{
}

Store Store::current()
{
    return Store(FileManagerExt::containerURL().toLocalFile() + QStringLiteral("/Library/Caches"));
}

QString Store::databasePath() const
{
    return QDir(rootDirectory).filePath(databaseFileName);
}

Platform::Result<QString, StoreError> Store::connection() const
{
    const QString path = databasePath();
    ThreadConnections &connections = connectionsOfThisThread();
    if (connections.byPath.count(path))
        return Platform::Result<QString, StoreError>::success(path);

    if (!QDir().mkpath(rootDirectory))
        return Platform::Result<QString, StoreError>::failure(
            StoreError::database(QStringLiteral("cannot create the store folder")));

    QString message;
    auto db = openReady(path, &message);
    if (!db && message.isNull()) {
        // A file that is no database can never be used again, and nothing in it can be read: it goes with its log
        // (kept, it would outlive a logout's wipe of the account's values) and the store starts anew.
        Log::error(QStringLiteral("The store file is unreadable; a new one takes its place"));
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
        db = openReady(path, &message);
        if (!db && message.isNull())
            message = QStringLiteral("open: the store file is unreadable");
    }
    if (!db)
        return Platform::Result<QString, StoreError>::failure(StoreError::database(message));
    connections.byPath.emplace(path, std::move(db));
    return Platform::Result<QString, StoreError>::success(path);
}

Platform::Result<QByteArray, StoreError> Store::data(const CachingKey &key) const
{
    const auto name = connection();
    if (name.isFailure())
        return Platform::Result<QByteArray, StoreError>::failure(name.error());
    return selectValue(name.value(), key);
}

Platform::Result<Platform::Unit, StoreError> Store::setData(const CachingKey &key, const QByteArray &json)
{
    const auto name = connection();
    if (name.isFailure())
        return Platform::Result<Platform::Unit, StoreError>::failure(name.error());
    return upsertValue(name.value(), key, json);
}

Platform::Result<QJsonValue, StoreError> Store::json(const CachingKey &key) const
{
    return toJson(data(key));
}

Platform::Result<Platform::Unit, StoreError> Store::setJson(const CachingKey &key, const QJsonValue &value)
{
    return setData(key, JSONEncoder::serialize(value));
}

Platform::Result<Platform::Unit, StoreError> Store::removeObject(const QString &key)
{
    const auto name = connection();
    if (name.isFailure())
        return Platform::Result<Platform::Unit, StoreError>::failure(name.error());
    return deleteValue(name.value(), key);
}

Platform::Result<Platform::Unit, StoreError> Store::removeAllObjects()
{
    const auto name = connection();
    if (name.isFailure())
        return Platform::Result<Platform::Unit, StoreError>::failure(name.error());
    Database &db = database(name.value());
    if (!db.exec(QStringLiteral("DELETE FROM objects")))
        return Platform::Result<Platform::Unit, StoreError>::failure(StoreError::database(db.lastError()));
    // The write-ahead log still holds the pages as they were before; once they are in the database it is emptied.
    // Best effort: while the other program reads, the log is only overwritten by later writes.
    db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return Platform::Result<Platform::Unit, StoreError>::success({});
}

Platform::Result<Platform::Unit, StoreError>
Store::write(const std::function<Platform::Result<Platform::Unit, StoreError>(Transaction &)> &body)
{
    const auto name = connection();
    if (name.isFailure())
        return name.map([](const QString &) { return Platform::Unit{}; });
    Transaction transaction(name.value());
    // Looked up anew each time: the body may open other databases and so grow the table.
    const auto depth = [&]() -> int & { return connectionsOfThisThread().transactionDepth[name.value()]; };
    if (depth() > 0) {
        ++depth();
        auto result = body(transaction);
        --depth();
        return result;
    }

    Database &db = database(name.value());
    if (!db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return Platform::Result<Platform::Unit, StoreError>::failure(
            StoreError::database(QStringLiteral("begin: ") + db.lastError()));
    ++depth();
    auto result = body(transaction);
    --depth();
    if (result.isFailure()) {
        db.exec(QStringLiteral("ROLLBACK"));
        return result;
    }
    if (!db.exec(QStringLiteral("COMMIT"))) {
        const QString message = QStringLiteral("commit: ") + db.lastError();
        db.exec(QStringLiteral("ROLLBACK"));
        return Platform::Result<Platform::Unit, StoreError>::failure(StoreError::database(message));
    }
    return result;
}

Platform::Result<QByteArray, StoreError> Store::Transaction::data(const CachingKey &key) const
{
    return selectValue(connectionName, key);
}

Platform::Result<QJsonValue, StoreError> Store::Transaction::json(const CachingKey &key) const
{
    return toJson(data(key));
}

Platform::Result<Platform::Unit, StoreError> Store::Transaction::setData(const CachingKey &key, const QByteArray &json)
{
    return upsertValue(connectionName, key, json);
}

Platform::Result<Platform::Unit, StoreError> Store::Transaction::setJson(const CachingKey &key, const QJsonValue &value)
{
    return setData(key, JSONEncoder::serialize(value));
}

Platform::Result<Platform::Unit, StoreError> Store::Transaction::remove(const QString &key)
{
    return deleteValue(connectionName, key);
}

QString Store::printCacheURL() const
{
    return getCacheURL().toString();
}

QUrl Store::getCacheURL() const
{
    const QUrl url = QUrl::fromLocalFile(QDir(rootDirectory).absolutePath());
    Log::print(QStringLiteral("Cache disk url is ") + url.toString());
    return url;
}
