#pragma once

#include "Core/Module/Cache/MemoryCache.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A type that keeps values of `Value` in one in-memory cache of its own (`Derived::shared()`), named after it.
template <typename Derived, typename Value>
struct MemoryCacheable {
    static std::shared_ptr<Value> get(const QString &key) { return Derived::shared().object(key); }
    // None leaves an existing entry as it is.
    static void put(const std::shared_ptr<Value> &value, const QString &key)
    {
        if (value)
            Derived::shared().setObject(value, key);
    }
    static void deleteAll() { Derived::shared().removeAllObjects(); }

    // A missing key is looked up as the empty text.
    static std::shared_ptr<Value> get(const std::optional<QString> &key)
    {
        return Derived::get(key.value_or(QString()));
    }

    static std::unique_ptr<MemoryCache<Value>> cache()
    {
        return std::make_unique<MemoryCache<Value>>(QString::fromLatin1(Derived::typeName));
    }
};

// A memory cache backed by one file per entry in the program's caches folder, in a folder named after the type.
// Files are named by a hash of the key, never by the key: keys come from outside (media keys, photo identifiers).
// Expiry counts from the last use as the cache records it itself (the file's modification time, set on every put
// and hit), not from the file system's access time, which many systems do not keep.
template <typename Derived, typename Value>
struct DiskCacheable : MemoryCacheable<Derived, Value> {
    static constexpr qint64 expirationSeconds = 604800;

    static QString directoryName() { return QString::fromLatin1(Derived::typeName); }

    // The folder, created when missing; none when it cannot be made.
    static std::optional<QString> directory()
    {
        const QString root = Derived::cachesDirectory();
        if (root.isEmpty())
            return std::nullopt;
        const QString path = QDir(root).filePath(directoryName());
        if (!QDir().mkpath(path))
            return std::nullopt;
        return path;
    }

    static std::optional<QString> filePath(const QString &key)
    {
        const auto folder = directory();
        if (!folder)
            return std::nullopt;
        const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
        return QDir(*folder).filePath(QString::fromLatin1(hash));
    }

    static std::shared_ptr<Value> get(const QString &key)
    {
        if (auto value = Derived::shared().object(key)) {
            if (const auto path = filePath(key))
                touch(*path);
            return value;
        }
        const auto path = filePath(key);
        if (!path)
            return nullptr;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        auto value = Value::fromData(file.readAll());
        file.close();
        if (!value)
            return nullptr;
        touch(*path);
        Derived::shared().setObject(value, key);
        return value;
    }

    // None changes nothing. A value that cannot be turned into bytes stays in memory only and removes its file.
    static void put(const std::shared_ptr<Value> &value, const QString &key)
    {
        const auto path = filePath(key);
        if (!path || !value)
            return;
        Derived::shared().setObject(value, key);
        const std::optional<QByteArray> bytes = value->data();
        if (!bytes) {
            QFile::remove(*path);
            return;
        }
        QSaveFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
            return;
        touch(*path);
    }

    // The entry in memory and its file.
    static void remove(const QString &key)
    {
        Derived::shared().removeObject(key);
        if (const auto path = filePath(key))
            QFile::remove(*path);
    }

    static std::shared_ptr<Value> get(const std::optional<QString> &key) { return key ? Derived::get(*key) : nullptr; }
    // Returns the value it was given; a missing key stores nothing.
    static std::shared_ptr<Value> put(const std::shared_ptr<Value> &value, const std::optional<QString> &key)
    {
        if (key)
            Derived::put(value, *key);
        return value;
    }

    // Removes the folder with its files; the in-memory entries stay.
    static void deleteAll()
    {
        const QString root = Derived::cachesDirectory();
        if (!root.isEmpty())
            QDir(QDir(root).filePath(directoryName())).removeRecursively();
    }

    static void deleteExpiredFiles()
    {
        const auto folder = directory();
        if (!folder)
            return;
        const QDateTime expiration = Platform::DateFormatEnvironment::now().addSecs(-expirationSeconds);
        const QDir dir(*folder);
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
            const QDateTime lastUse = entry.lastModified();
            if (lastUse.isValid() && lastUse < expiration)
                QFile::remove(entry.absoluteFilePath());
        }
    }

private:
    static void touch(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            file.setFileTime(Platform::DateFormatEnvironment::now(), QFileDevice::FileModificationTime);
    }
};
