#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Store/CachingKey.h"
#include "Core/Store/StoreError.h"
#include "Platform/Foundation/Result.h"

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
    // The facades over the store's entries: the current user and contacts, and the pending-post lists.
    class User;
    class PendingPostStore;
    // The recent-post cache; defined by the app, which owns the post model.
    class Post;
    // The notification list and unread count; defined by the app.
    class Notification;
    // The game rooms and invitations; defined by the app.
    class Games;

    // The folder that holds the database; `current()` uses the shared container's Library/Caches.
    explicit Store(QString rootDirectory);

    // A store over the shared database. Cheap: connections are kept per thread and reused.
    static Store current();

    // Raw JSON bytes under a key; objectDoesNotExist when the key holds nothing.
    Platform::Result<QByteArray, StoreError> data(const CachingKey &key) const;
    Platform::Result<Platform::Unit, StoreError> setData(const CachingKey &key, const QByteArray &json);

    // The stored JSON as a value (objects, arrays and scalars, `null` included).
    Platform::Result<QJsonValue, StoreError> json(const CachingKey &key) const;
    Platform::Result<Platform::Unit, StoreError> setJson(const CachingKey &key, const QJsonValue &value);

    Platform::Result<Platform::Unit, StoreError> removeObject(const QString &key);
    Platform::Result<Platform::Unit, StoreError> removeAllObjects();

    // The operations of one write transaction. Only valid inside the body given to `write`.
    class Transaction {
    public:
        Platform::Result<QJsonValue, StoreError> json(const CachingKey &key) const;
        Platform::Result<Platform::Unit, StoreError> setData(const CachingKey &key, const QByteArray &json);
        Platform::Result<Platform::Unit, StoreError> setJson(const CachingKey &key, const QJsonValue &value);
        Platform::Result<Platform::Unit, StoreError> remove(const QString &key);

    private:
        friend class Store;
        Platform::Result<QByteArray, StoreError> data(const CachingKey &key) const;
        explicit Transaction(QString connectionName)
            : connectionName(std::move(connectionName))
        {
        }
        QString connectionName;
    };

    // Runs `body` inside one BEGIN IMMEDIATE transaction: it is committed when the body succeeds and rolled back when
    // it fails. A call made while this thread already runs a transaction on the same database joins it.
    Platform::Result<Platform::Unit, StoreError>
    write(const std::function<Platform::Result<Platform::Unit, StoreError>(Transaction &)> &body);

    // Typed values in the stored JSON form: keys as the types declare them, dates as seconds since 2001.
    template <typename T>
    Platform::Result<Platform::Unit, StoreError> setObject(const T &value, const CachingKey &key)
    {
        const auto json = JSONEncoder().encodeValue(value);
        if (json.isFailure())
            return Platform::Result<Platform::Unit, StoreError>::failure(
                StoreError::encoding(json.error().description()));
        return setJson(key, json.value());
    }

    // objectDoesNotExist for a missing entry; a decoding failure names the key path.
    template <typename T>
    Platform::Result<T, StoreError> object(const CachingKey &key) const
    {
        return decodeStored<T>(json(key));
    }

    // The decoded value, or the default when the read fails or the entry is null.
    template <typename T>
    T object(const CachingKey &key, T defaultValue) const
    {
        const auto stored = json(key);
        if (stored.isFailure() || stored.value().isNull())
            return defaultValue;
        auto decoded = decodeStored<T>(stored);
        return decoded.isSuccess() ? std::move(decoded).value() : std::move(defaultValue);
    }

    // A primitive is kept as {"value": x} so that every stored entry is an object.
    template <typename T>
    Platform::Result<Platform::Unit, StoreError> setPrimitive(const T &value, const CachingKey &key)
    {
        const auto json = JSONEncoder().encodeValue(value);
        if (json.isFailure())
            return Platform::Result<Platform::Unit, StoreError>::failure(
                StoreError::encoding(json.error().description()));
        return setJson(key, QJsonObject{{QStringLiteral("value"), json.value()}});
    }

    template <typename T>
    T primitive(const CachingKey &key, T defaultValue) const
    {
        return primitiveFrom(json(key), std::move(defaultValue));
    }

    template <CachingKeyable T>
    Platform::Result<Platform::Unit, StoreError> setObject(const T &value)
    {
        return setObject(value, value.cachingKey());
    }

    template <typename T>
    Platform::Result<T, StoreError> object(qint64 id) const
    {
        return object<T>(T::cachingKey(id));
    }

    template <typename T>
    static Platform::Result<T, StoreError> decodeStored(const Platform::Result<QJsonValue, StoreError> &stored)
    {
        if (stored.isFailure())
            return Platform::Result<T, StoreError>::failure(stored.error());
        auto decoded = JSONDecoder().decode<T>(stored.value());
        if (decoded.isFailure())
            return Platform::Result<T, StoreError>::failure(StoreError::decoding(decoded.error().description()));
        return Platform::Result<T, StoreError>::success(std::move(decoded).value());
    }

    template <typename T>
    static T primitiveFrom(const Platform::Result<QJsonValue, StoreError> &stored, T defaultValue)
    {
        if (stored.isFailure() || !stored.value().isObject())
            return defaultValue;
        const QJsonValue value = stored.value().toObject().value(QStringLiteral("value"));
        if (value.isUndefined() || value.isNull())
            return defaultValue;
        auto decoded = JSONDecoder().decode<T>(value);
        return decoded.isSuccess() ? std::move(decoded).value() : std::move(defaultValue);
    }

    // Diagnostics: the folder of the database, each also printed.
    QString printCacheURL() const;
    QUrl getCacheURL() const;

    // The database file, for the program's transfer queue, which keeps its journal beside the objects.
    QString databasePath() const;

private:
    Platform::Result<QString, StoreError> connection() const;

    QString rootDirectory;
};
