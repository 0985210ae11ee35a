/*
 * Keeps the server's state in one SQLite file and lets several threads work on it through small
 * query helpers. A helper first asks for the calling thread's connection by name, which opens it
 * on first use, then prepares the SQL, binds the values by position and runs it. The set of
 * connection names is shared between threads and guarded by a mutex. The tables must be created by
 * opening the database before other queries can count on them. Closing drops all the connections
 * at once, so no thread may still be querying then.
 */
#include "tools/devbackend/BackendDb.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace DevBackend {

namespace {

// Run from top to bottom each time the database is opened. IF NOT EXISTS leaves a table that is
// already in the file just as it is, so a column added here reaches only files created afterwards;
// an older file needs its own ALTER TABLE or a fresh start.
const char *const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)",
    // `json` is the user as the wire carries it (snake_case keys); the columns are what lookups need.
    "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, email TEXT, password_salt TEXT, password_hash TEXT,"
    " role TEXT, json TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS contacts (user_id INTEGER, contact_id INTEGER, PRIMARY KEY (user_id, contact_id))",
    "CREATE TABLE IF NOT EXISTS sessions (token TEXT PRIMARY KEY, user_id INTEGER, client TEXT, created INTEGER,"
    " ended INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS login_tokens (token TEXT PRIMARY KEY, user_id INTEGER, created INTEGER,"
    " used INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS devices (identifier TEXT PRIMARY KEY, user_id INTEGER, push_apn TEXT,"
    " push_apn_voip TEXT, fields TEXT, updated INTEGER)",
    "CREATE TABLE IF NOT EXISTS media (id INTEGER PRIMARY KEY, media_key TEXT UNIQUE, type TEXT, file TEXT,"
    " owner_id INTEGER, duration REAL, size INTEGER, description TEXT, created INTEGER)",
    "CREATE TABLE IF NOT EXISTS uploads (token TEXT PRIMARY KEY, user_id INTEGER, media_id INTEGER, created INTEGER)",
    "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY, author_id INTEGER, text TEXT, media_id INTEGER,"
    " posted INTEGER, comments_allowed INTEGER NOT NULL DEFAULT 1, deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS hidden_posts (user_id INTEGER, post_id INTEGER, PRIMARY KEY (user_id, post_id))",
    "CREATE TABLE IF NOT EXISTS viewed_posts (user_id INTEGER, post_id INTEGER, timestamp TEXT, received INTEGER)",
    "CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY, post_id INTEGER, author_id INTEGER, text TEXT,"
    " media_id INTEGER, posted INTEGER)",
    "CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY, user_id INTEGER, tag TEXT, subject TEXT,"
    " text TEXT, created INTEGER, data TEXT, uri TEXT, is_opened INTEGER NOT NULL DEFAULT 0,"
    " dismissed INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS preferences (user_id INTEGER, key TEXT, value INTEGER, PRIMARY KEY (user_id, key))",
    "CREATE TABLE IF NOT EXISTS invites (token TEXT PRIMARY KEY, inviter_id INTEGER, email TEXT, firstname TEXT,"
    " lastname TEXT, phone TEXT, birthday TEXT, gender TEXT, state TEXT, created INTEGER)",
    "CREATE TABLE IF NOT EXISTS links (id INTEGER PRIMARY KEY, user_id INTEGER, service TEXT, active INTEGER,"
    " error TEXT, display TEXT)",
    // The social network's stand-in: the tokens it gave out, with the permissions granted and whether withdrawn.
    "CREATE TABLE IF NOT EXISTS social_tokens (token TEXT PRIMARY KEY, scope TEXT, revoked INTEGER, created INTEGER)",
    // Crash and log reports, push receipts and the mailed links, kept for tests to read back.
    "CREATE TABLE IF NOT EXISTS reports (id INTEGER PRIMARY KEY, kind TEXT, fields TEXT, received INTEGER)",
    "CREATE TABLE IF NOT EXISTS push_events (id INTEGER PRIMARY KEY, fields TEXT, received INTEGER)",
    // The contents of each alert push sent with a tag, which /push/item gives back to the device it went to.
    "CREATE TABLE IF NOT EXISTS push_items (tag TEXT, user_id INTEGER, data TEXT, PRIMARY KEY (tag, user_id))",
    // Video calls. The participants' tokens are never stored; the call link's token only as its SHA-256.
    "CREATE TABLE IF NOT EXISTS videochats (chat_id TEXT PRIMARY KEY, caller_id INTEGER, callee_id INTEGER,"
    " status TEXT, end_reason TEXT, created INTEGER, ended INTEGER, media_key TEXT, room TEXT, link_hash TEXT,"
    " archiving INTEGER, exportable INTEGER, export TEXT)",
    "CREATE TABLE IF NOT EXISTS game_rooms (key TEXT PRIMARY KEY, game TEXT, host_id INTEGER, guest_id INTEGER,"
    " videocall INTEGER, created INTEGER, expires INTEGER, invite_expires INTEGER, ended INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS game_declines (id INTEGER PRIMARY KEY, room TEXT, user_id INTEGER, reason TEXT,"
    " received INTEGER)",
    "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY, kind TEXT, recipient TEXT, token TEXT, link TEXT,"
    " created INTEGER)",
};

// Fills the ? placeholders from left to right, so the order of the list must match the SQL. Call
// it after prepare() and before exec().
void bindAll(QSqlQuery &query, const QVariantList &binds)
{
    for (const QVariant &v : binds)
        query.addBindValue(v);
}

// Keys each value by its column name as the result reports it. Two columns of the same name, as a
// join can give, collapse into one entry holding the later value; use AS in the SQL to keep both.
// The query must stand on a row.
QVariantMap toMap(const QSqlQuery &query)
{
    QVariantMap out;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        out.insert(record.fieldName(i), query.value(i));
    return out;
}

} // namespace

// Qt's registry of connections is global to the process, so the object's own address goes into the
// prefix to keep two Db objects alive at the same time from sharing names.
Db::Db(QString path)
    : file(std::move(path))
    , prefix(QStringLiteral("devbackend-%1-").arg(reinterpret_cast<quintptr>(this)))
{
}

Db::~Db()
{
    closeAll();
}

// A Qt SQL connection may be used only in the thread that created it, so each thread gets its own,
// named by the prefix plus the thread's id. For prefix "devbackend-4096-" and thread id 77 the
// name is "devbackend-4096-77". The first call in a thread opens the connection; later calls only
// find the name in the set.
QString Db::connectionName()
{
    const QString name = prefix + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    QMutexLocker lock(&namesLock);
    if (!names.contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // File name and options take effect when the connection opens, so both must be set before
        // open().
        db.setDatabaseName(file);
        // Worker threads take turns through the state lock; a short busy wait covers the rest.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            qWarning("devbackend: cannot open the database: %s", qPrintable(db.lastError().text()));
        // With the write-ahead log, a commit waits for no disk flush; a crash of the program loses nothing, only a
        // power cut may lose the last commits.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Recorded even when opening failed: the connection is registered with Qt either way, and
        // adding it again under the same name would replace it.
        names.insert(name);
    }
    return name;
}

// Creates whatever tables are lacking, stopping at the first statement that fails. No transaction
// surrounds the loop, so tables made before the failure stay, and a later call carries on past
// them.
bool Db::open(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName());
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The journal mode is stored in the database file, so setting it once here serves the other
    // threads' connections too, unlike the synchronous setting, which belongs to a single
    // connection and is made for each.
    QSqlQuery wal(db);
    wal.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    for (const char *statement : schema) {
        QSqlQuery query(db);
        if (!query.exec(QString::fromLatin1(statement))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

void Db::closeAll()
{
    QMutexLocker lock(&namesLock);
    // Removing a connection closes it; asking for it here would be asking from the wrong thread.
    for (const QString &name : std::as_const(names))
        QSqlDatabase::removeDatabase(name);
    // With the names forgotten, a later query registers and opens a new connection instead of
    // looking up a removed one.
    names.clear();
}

// An empty list means either that nothing matched or that the statement failed; only the log tells
// the two apart.
QList<QVariantMap> Db::rows(const QString &sql, const QVariantList &binds)
{
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    // Rows are read once, in order, so Qt need not cache those already passed.
    query.setForwardOnly(true);
    QList<QVariantMap> out;
    if (!query.prepare(sql)) {
        qWarning("devbackend: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return out;
    }
    bindAll(query, binds);
    if (!query.exec()) {
        qWarning("devbackend: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return out;
    }
    while (query.next())
        out.append(toMap(query));
    return out;
}

// Fetches the whole result before taking its first row, so a query that may match many should
// carry its own LIMIT 1.
std::optional<QVariantMap> Db::row(const QString &sql, const QVariantList &binds)
{
    const QList<QVariantMap> all = rows(sql, binds);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

// Gives the first column of the first row. An invalid QVariant stands for both no row and a failed
// statement, and here failures are not logged.
QVariant Db::value(const QString &sql, const QVariantList &binds)
{
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    if (!query.prepare(sql))
        return {};
    bindAll(query, binds);
    if (!query.exec() || !query.next())
        return {};
    return query.value(0);
}

// Returns the new row's id, or 0 on failure. In tables with an INTEGER PRIMARY KEY that is the id
// column; in those keyed by text it is SQLite's internal rowid. An INSERT OR IGNORE that skips its
// row leaves SQLite's last id unchanged, so the result then doesn't show that a row was added.
qint64 Db::insert(const QString &sql, const QVariantList &binds)
{
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    if (!query.prepare(sql)) {
        qWarning("devbackend: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return 0;
    }
    bindAll(query, binds);
    if (!query.exec()) {
        qWarning("devbackend: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

// True means the statement ran, not that it changed a row: an UPDATE matching nothing succeeds as
// well.
bool Db::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery query(QSqlDatabase::database(connectionName()));
    if (!query.prepare(sql)) {
        qWarning("devbackend: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    bindAll(query, binds);
    if (!query.exec()) {
        qWarning("devbackend: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// Begins on the calling thread's connection, so only helpers called from this same thread take
// part until commit().
bool Db::transaction()
{
    return QSqlDatabase::database(connectionName()).transaction();
}

// Must come from the thread that called transaction(); from another it would reach a different
// connection.
bool Db::commit()
{
    return QSqlDatabase::database(connectionName()).commit();
}

// The fallback covers a missing key and a failed query. A key stored with a NULL value still gives
// a valid QVariant, so the result is then an empty string, not the fallback.
QString Db::meta(const QString &key, const QString &fallback)
{
    const QVariant v = value(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {key});
    return v.isValid() ? v.toString() : fallback;
}

// The key is the primary key, so writing it again replaces the old row instead of adding a second.
void Db::setMeta(const QString &key, const QString &value)
{
    exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"), {key, value});
}

} // namespace DevBackend
