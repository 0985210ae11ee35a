#include "Core/Store/Store.h"

#include "Core/Log/Log.h"
#include "Core/Module/File/FileManagerExt.h"

#include <QDir>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadStorage>

namespace {

const auto busyTimeoutMilliseconds = 10000;
const auto databaseFileName = QStringLiteral("Store");

// QSqlDatabase connections may only be used by the thread that made them, so each thread keeps its own per database
// file and removes them when it ends.
struct ThreadConnections {
    QHash<QString, QString> namesByPath;
    QHash<QString, int> transactionDepth;

    ~ThreadConnections()
    {
        for (const QString &name : std::as_const(namesByPath))
            QSqlDatabase::removeDatabase(name);
    }
};

QThreadStorage<ThreadConnections *> threadConnections;

ThreadConnections &connectionsOfThisThread()
{
    if (!threadConnections.hasLocalData())
        threadConnections.setLocalData(new ThreadConnections);
    return *threadConnections.localData();
}

QString sqlError(const QSqlQuery &query)
{
    return query.lastError().text();
}

bool exec(QSqlQuery &query, const QString &statement)
{
    return query.exec(statement);
}

// Switching to WAL needs the database to itself and SQLite does not wait for that, so a program that opens the store
// while the other one writes tries again. Once the file is in WAL mode the check below finds it so at once.
bool enableWriteAheadLog(QSqlQuery &query)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next()
            && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return true;
        if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && query.next()
            && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

Platform::Result<QByteArray, StoreError> selectValue(const QString &connectionName, const CachingKey &key)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.prepare(QStringLiteral("SELECT value FROM objects WHERE key = ?"));
    query.addBindValue(key.value);
    if (!query.exec())
        return Platform::Result<QByteArray, StoreError>::failure(
            StoreError::database(QStringLiteral("select: ") + sqlError(query)));
    if (!query.next())
        return Platform::Result<QByteArray, StoreError>::failure(StoreError::objectDoesNotExist());
    return Platform::Result<QByteArray, StoreError>::success(query.value(0).toByteArray());
}

Platform::Result<Platform::Unit, StoreError> upsertValue(const QString &connectionName, const CachingKey &key,
                                                         const QByteArray &json)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO objects (key, value) VALUES (?, ?)"));
    query.addBindValue(key.value);
    query.addBindValue(json);
    if (!query.exec())
        return Platform::Result<Platform::Unit, StoreError>::failure(
            StoreError::database(QStringLiteral("insert: ") + sqlError(query)));
    return Platform::Result<Platform::Unit, StoreError>::success({});
}

Platform::Result<Platform::Unit, StoreError> deleteValue(const QString &connectionName, const QString &key)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.prepare(QStringLiteral("DELETE FROM objects WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        return Platform::Result<Platform::Unit, StoreError>::failure(StoreError::database(sqlError(query)));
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
    if (const auto found = connections.namesByPath.constFind(path); found != connections.namesByPath.constEnd())
        return Platform::Result<QString, StoreError>::success(*found);

    if (!QDir().mkpath(rootDirectory))
        return Platform::Result<QString, StoreError>::failure(
            StoreError::database(QStringLiteral("cannot create the store folder")));

    const QString name =
        QStringLiteral("TalvikStore-%1-%2").arg(quintptr(&connections), 0, 16).arg(connections.namesByPath.size());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMilliseconds));
    if (!db.open()) {
        const QString message = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return Platform::Result<QString, StoreError>::failure(StoreError::database(message));
    }
    QSqlQuery query(db);
    const bool ready =
        enableWriteAheadLog(query) && exec(query, QStringLiteral("PRAGMA synchronous=NORMAL"))
        && exec(query, QStringLiteral(
                           "CREATE TABLE IF NOT EXISTS objects (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)"));
    if (!ready) {
        const QString message = QStringLiteral("open: ") + sqlError(query);
        query = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return Platform::Result<QString, StoreError>::failure(StoreError::database(message));
    }
    connections.namesByPath.insert(path, name);
    return Platform::Result<QString, StoreError>::success(name);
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
    QSqlQuery query(QSqlDatabase::database(name.value(), false));
    if (!query.exec(QStringLiteral("DELETE FROM objects")))
        return Platform::Result<Platform::Unit, StoreError>::failure(StoreError::database(sqlError(query)));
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

    QSqlQuery query(QSqlDatabase::database(name.value(), false));
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return Platform::Result<Platform::Unit, StoreError>::failure(
            StoreError::database(QStringLiteral("begin: ") + sqlError(query)));
    ++depth();
    auto result = body(transaction);
    --depth();
    if (result.isFailure()) {
        query.exec(QStringLiteral("ROLLBACK"));
        return result;
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QString message = QStringLiteral("commit: ") + sqlError(query);
        query.exec(QStringLiteral("ROLLBACK"));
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
    const QString text = getCacheURL().toString();
    Log::print(QStringLiteral("Cache disk url is ") + text);
    return text;
}

QUrl Store::getCacheURL() const
{
    return QUrl::fromLocalFile(QDir(rootDirectory).absolutePath());
}
