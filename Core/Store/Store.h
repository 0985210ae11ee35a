#pragma once

#include "Core/Store/CachingKey.h"
#include "Core/Store/StoreError.h"
#include "Core/Utility/Result.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The persistent object store: JSON values under text keys, one row per key in an SQLite database in the shared
// container. The app and the share program open the same file at the same time; WAL lets readers go on while one
// writes, and every read-modify-write runs in one write transaction so that neither program loses the other's change.
class Store {
public:
    // The folder that holds the database; `current()` uses the shared container's Library/Caches.
    explicit Store(QString rootDirectory);

    // A store over the shared database. Cheap: connections are kept per thread and reused.
    static Store current();

    // Raw JSON bytes under a key; objectDoesNotExist when the key holds nothing.
    Result<QByteArray, StoreError> data(const CachingKey &key) const;
    Result<Unit, StoreError> setData(const CachingKey &key, const QByteArray &json);

    // The stored JSON as a value (objects, arrays and scalars, `null` included).
    Result<QJsonValue, StoreError> json(const CachingKey &key) const;
    Result<Unit, StoreError> setJson(const CachingKey &key, const QJsonValue &value);

    Result<Unit, StoreError> removeObject(const QString &key);
    Result<Unit, StoreError> removeAllObjects();

    // The operations of one write transaction. Only valid inside the body given to `write`.
    class Transaction {
    public:
        Result<QByteArray, StoreError> data(const CachingKey &key) const;
        Result<QJsonValue, StoreError> json(const CachingKey &key) const;
        Result<Unit, StoreError> setData(const CachingKey &key, const QByteArray &json);
        Result<Unit, StoreError> setJson(const CachingKey &key, const QJsonValue &value);
        Result<Unit, StoreError> remove(const QString &key);

    private:
        friend class Store;
        explicit Transaction(QString connectionName)
            : connectionName(std::move(connectionName))
        {
        }
        QString connectionName;
    };

    // Runs `body` inside one BEGIN IMMEDIATE transaction: it is committed when the body succeeds and rolled back when
    // it fails. A call made while this thread already runs a transaction on the same database joins it.
    Result<Unit, StoreError> write(const std::function<Result<Unit, StoreError>(Transaction &)> &body);

    // Diagnostics: the folder of the database.
    QString printCacheURL() const;
    QUrl getCacheURL() const;

    QString databasePath() const;

    // JSON text of any value, scalars and null included (QJsonDocument takes only objects and arrays).
    static QByteArray encodeJson(const QJsonValue &value);
    static std::optional<QJsonValue> decodeJson(const QByteArray &bytes);

private:
    Result<QString, StoreError> connection() const;

    QString rootDirectory;
};
