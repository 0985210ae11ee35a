#pragma once

// A thin layer over SQLite for the stores that keep their rows in a database file: one connection per object, used
// by one thread at a time, values bound by position and read back as Qt types.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform::SQLite {

class Statement;

class Database {
public:
    // Opens the file, creating it when missing. Busy waits up to `busyTimeoutMilliseconds` for another connection
    // (possibly in another program) to release its lock. Null with the reason in `error` when it cannot open.
    static std::unique_ptr<Database> open(const QString &path, int busyTimeoutMilliseconds, QString *error = nullptr);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs statements that return no rows; false (see lastError) when one fails.
    bool exec(const QString &sql);
    // A statement to bind and step; a statement that does not compile fails at its first step.
    Statement prepare(const QString &sql);
    QString lastError() const;
    // What the last failure on this connection was about: another connection holding a lock, or a file that is not
    // a readable database (damaged, or something else's).
    enum class Failure { none, busy, unreadableFile, other };
    Failure lastFailure() const;

private:
    explicit Database(sqlite3 *handle);
    sqlite3 *handle;
};

class Statement {
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    ~Statement();

    // Binds the next `?`: a byte array as a blob, integers and booleans as integers, a null string or byte array
    // and an invalid variant as NULL, anything else as text.
    Statement &bind(const QVariant &value);
    // Steps to the next row: true when there is one. After false, failed() tells an error from the end.
    bool next();
    // Steps to the end; false on an error.
    bool run();
    bool failed() const { return !message.isNull(); }
    QString errorText() const { return message; }

    // The current row's column: a blob as QByteArray, text as QString, an integer as qint64, a real as double,
    // NULL as an invalid variant.
    QVariant value(int column) const;
    QByteArray bytes(int column) const;

private:
    friend class Database;
    Statement(sqlite3 *database, sqlite3_stmt *handle);
    sqlite3 *database = nullptr;
    sqlite3_stmt *handle = nullptr;
    int bound = 0;
    QString message;
};

} // namespace Platform::SQLite
