#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace DevBackend {

// The backend's SQLite state. Requests run on the HTTP server's worker threads and a QtSql connection belongs to
// the thread that opened it, so each thread gets its own connection to the one file; callers serialise writes
// with the backend's state lock. Every statement binds its values: nothing from a request becomes SQL text.
class Db {
public:
    explicit Db(QString path);
    ~Db();

    bool open(QString *error);
    // Closes every thread's connection; call after the worker threads have ended.
    void closeAll();

    QList<QVariantMap> rows(const QString &sql, const QVariantList &binds = {});
    std::optional<QVariantMap> row(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row; invalid when there is none.
    QVariant value(const QString &sql, const QVariantList &binds = {});
    // The new row's id.
    qint64 insert(const QString &sql, const QVariantList &binds = {});
    bool exec(const QString &sql, const QVariantList &binds = {});

    bool transaction();
    bool commit();

    QString meta(const QString &key, const QString &fallback = {});
    void setMeta(const QString &key, const QString &value);

private:
    QString connectionName();

    QString file;
    QString prefix;
    QMutex namesLock;
    QSet<QString> names;
};

} // namespace DevBackend
