/*
 * Opens SQLite connections and runs SQL on them, handing back prepared statements that own their
 * handle. A statement is prepared, bound from left to right, then stepped row by row, with columns
 * read after a step that returned true. The first error is kept as text in the statement, after
 * which later binds and steps do nothing, so a caller can chain the calls and look once at the
 * end. Each statement also keeps the connection's raw pointer, from which it reads that error
 * text.
 */
#include "Platform/Foundation/SQLite.h"

#include <sqlite3.h>

namespace Platform::SQLite {

namespace {

QString errorOf(sqlite3 *database)
{
    return database ? QString::fromUtf8(sqlite3_errmsg(database)) : QStringLiteral("no database");
}

// A null string or byte array is SQL's NULL, as an unset value is.
bool isNull(const QVariant &value)
{
    // A QVariant holding a null QString is not itself null in Qt 6, so these two types are looked
    // into.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    default:
        return value.isNull();
    }
}

} // namespace

Database::Database(sqlite3 *handle)
    : handle(handle)
{
}

Database::~Database()
{
    // With statements still open, close_v2 puts off the release until the last one is finalized,
    // where sqlite3_close would refuse.
    sqlite3_close_v2(handle);
}

std::unique_ptr<Database> Database::open(const QString &path, int busyTimeoutMilliseconds, QString *error)
{
    sqlite3 *handle = nullptr;
    const int result =
        sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        if (error)
            *error = handle ? errorOf(handle) : QString::fromUtf8(sqlite3_errstr(result));
        // SQLite usually hands out a handle even when opening fails; it must be closed too, after
        // its message is read.
        sqlite3_close_v2(handle);
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMilliseconds);
    return std::unique_ptr<Database>(new Database(handle));
}

bool Database::exec(const QString &sql)
{
    return sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement Database::prepare(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // A compile error leaves the handle null and the message set, so bind() skips and next()
    // returns false.
    Statement prepared(handle, nullptr);
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        prepared.message = errorOf(handle);
    prepared.handle = statement;
    return prepared;
}

QString Database::lastError() const
{
    return errorOf(handle);
}

Database::Failure Database::lastFailure() const
{
    // Extended codes are on, so the low byte is taken to get the primary one:
    // SQLITE_BUSY_SNAPSHOT, 517, gives 517 & 0xff = 5, SQLITE_BUSY.
    switch (sqlite3_errcode(handle) & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Failure::none;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Failure::unreadableFile;
    default:
        return Failure::other;
    }
}

Statement::Statement(sqlite3 *database, sqlite3_stmt *handle)
    : database(database)
    , handle(handle)
{
}

// The source gives up its handle, so that only one of the two finalizes it.
Statement::Statement(Statement &&other) noexcept
    : database(other.database)
    , handle(std::exchange(other.handle, nullptr))
    , bound(other.bound)
    , message(std::move(other.message))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(handle);
        database = other.database;
        handle = std::exchange(other.handle, nullptr);
        bound = other.bound;
        message = std::move(other.message);
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(handle);
}

Statement &Statement::bind(const QVariant &value)
{
    // SQLite numbers parameters from 1; bound starts at 0, so the first call binds 1.
    const int index = ++bound;
    if (!handle || failed())
        return *this;
    int result = SQLITE_OK;
    if (isNull(value)) {
        result = sqlite3_bind_null(handle, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy, since bytes is gone at the end of
            // this case.
            result =
                sqlite3_bind_blob64(handle, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
            result = sqlite3_bind_int64(handle, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            result = sqlite3_bind_double(handle, index, value.toDouble());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            result = sqlite3_bind_text64(handle, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            break;
        }
        }
    }
    if (result != SQLITE_OK)
        message = errorOf(database);
    return *this;
}

bool Statement::next()
{
    // Blank SQL compiles without error to no statement; this turns it into a failure.
    if (!handle) {
        if (message.isNull())
            message = QStringLiteral("no statement");
        return false;
    }
    if (failed())
        return false;
    const int result = sqlite3_step(handle);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        message = errorOf(database);
    return false;
}

bool Statement::run()
{
    while (next()) { }
    return !failed();
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(handle, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(handle, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(handle, column));
    case SQLITE_BLOB:
        return QVariant(bytes(column));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(handle, column)),
                                          sqlite3_column_bytes(handle, column)));
    }
}

QByteArray Statement::bytes(int column) const
{
    // A zero-length blob comes as a null pointer, just like NULL, so both give a null array;
    // value() tells them apart by column type.
    const void *data = sqlite3_column_blob(handle, column);
    return QByteArray(static_cast<const char *>(data), data ? sqlite3_column_bytes(handle, column) : 0);
}

} // namespace Platform::SQLite
