/*
 * Records analytics events and user properties in local files. Events are appended as one JSON
 * object per line to a log of limited size with one predecessor, while the properties live in a
 * map that is written out whole when it changes. configure() has to succeed first: it opens the
 * log and loads the stored properties, and until then events and properties are dropped with a
 * warning. One mutex guards the log, the map and the configured flag, so calls may come from
 * several threads.
 */
#include "Platform/Services/AnalyticsLogger.h"

#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/FileLocations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QtDebug>

namespace Platform {

// The folder, the limit and the log's file name are set in the constructor and not changed
// afterwards; the lock is for the rest.
struct AnalyticsLogger::State {
    QString folder;
    qint64 eventLogLimit = 0;
    mutable QMutex lock;
    bool configured = false;
    QFile events;
    QMap<QString, QString> properties;

    QString previousPath() const { return QDir(folder).filePath(QStringLiteral("analytics-events.1.jsonl")); }

    // Makes room for `incoming` more bytes: a file that would pass the limit is moved aside, replacing the previous
    // one, and a new one is opened. Called with the lock held on an open file.
    bool makeRoom(qint64 incoming)
    {
        // An empty file takes a line of any length, since moving it aside would gain no room. With
        // a limit of 1000 and 900 bytes present, 100 more still fit, while 101 start a new file.
        if (events.size() == 0 || events.size() + incoming <= eventLogLimit)
            return true;
        events.close();
        // QFile::rename() does not overwrite, so the older log has to go first.
        QFile::remove(previousPath());
        // If the move fails, the full log is deleted, giving up its events to keep the limit. The
        // static rename leaves the file name held by events as it was, so the open below creates a
        // new file at the same path.
        if (!QFile::rename(events.fileName(), previousPath()))
            QFile::remove(events.fileName());
        return events.open(QIODevice::WriteOnly | QIODevice::Append);
    }
};

namespace {

QJsonObject propertiesObject(const QMap<QString, QString> &properties)
{
    QJsonObject object;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

AnalyticsLogger &AnalyticsLogger::shared()
{
    // Still needs configure() before it records anything; constructing it touches no file.
    static AnalyticsLogger logger(FileLocations::applicationData());
    return logger;
}

AnalyticsLogger::AnalyticsLogger(const QString &folder, qint64 eventLogLimit)
    : state(std::make_unique<State>())
{
    state->folder = folder;
    state->eventLogLimit = eventLogLimit;
    state->events.setFileName(QDir(folder).filePath(QStringLiteral("analytics-events.jsonl")));
}

AnalyticsLogger::~AnalyticsLogger() = default;

// May be called repeatedly: after a success it returns true at once, and after a failure the next
// call tries everything again.
bool AnalyticsLogger::configure()
{
    QMutexLocker locker(&state->lock);
    if (state->configured)
        return true;
    // No folder would turn the file names into paths relative to wherever the program was started.
    if (state->folder.isEmpty() || !QDir().mkpath(state->folder)) {
        qWarning("Analytics: cannot create %s", qUtf8Printable(state->folder));
        return false;
    }
    if (!state->events.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("Analytics: cannot open %s: %s", qUtf8Printable(state->events.fileName()),
                 qUtf8Printable(state->events.errorString()));
        return false;
    }
    QFile stored(userPropertiesPath());
    // A missing or unreadable file, or one that is not a JSON object, leaves the map empty and
    // does not fail the configuration. Values that are not strings are skipped.
    if (stored.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(stored.readAll()).object();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.value().isString())
                state->properties.insert(it.key(), it.value().toString());
        }
    }
    // Set last, so a failure above leaves the logger unconfigured.
    state->configured = true;
    return true;
}

bool AnalyticsLogger::isConfigured() const
{
    QMutexLocker locker(&state->lock);
    return state->configured;
}

// The line is built before the lock is taken, so other threads wait only for the file work.
void AnalyticsLogger::logEvent(const QString &name, const QVariantMap &parameters)
{
    QJsonObject line;
    line.insert(QStringLiteral("name"), name);
    line.insert(QStringLiteral("parameters"), QJsonObject::fromVariantMap(parameters));
    line.insert(QStringLiteral("timestamp"), DateFormatEnvironment::now().toString(Qt::ISODateWithMs));
    // Compact JSON contains no raw line breaks, as those within strings are escaped; the one
    // appended below therefore marks the end of the event. It also counts towards the size that
    // makeRoom() checks.
    QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact);
    bytes.append('\n');

    QMutexLocker locker(&state->lock);
    if (!state->configured) {
        qWarning("Analytics: event %s logged before configuration, dropped", qUtf8Printable(name));
        return;
    }
    if (!state->makeRoom(bytes.size())) {
        qWarning("Analytics: cannot start a new event file: %s", qUtf8Printable(state->events.errorString()));
        return;
    }
    // One write per line, flushed at once, so that lines from different threads never interleave and a crash
    // loses at most the line being written.
    if (state->events.write(bytes) != bytes.size() || !state->events.flush())
        qWarning("Analytics: cannot write event %s: %s", qUtf8Printable(name),
                 qUtf8Printable(state->events.errorString()));
}

// No value removes the property, whereas an empty string is stored as a value like any other.
void AnalyticsLogger::setUserProperty(const QString &name, const std::optional<QString> &value)
{
    QMutexLocker locker(&state->lock);
    if (!state->configured) {
        qWarning("Analytics: user property %s set before configuration, dropped", qUtf8Printable(name));
        return;
    }
    // Each launch sets the same few properties again; a file that already says so is not written and synced again.
    const auto known = state->properties.constFind(name);
    // Nothing changes in two cases: a value is given and the same one is stored, or none is given
    // and the name is unknown.
    if (value ? known != state->properties.cend() && *known == *value : known == state->properties.cend())
        return;
    if (value)
        state->properties.insert(name, *value);
    else
        state->properties.remove(name);

    // QSaveFile writes to a temporary file and puts it in place on commit(), so a crash midway
    // leaves the former properties whole.
    QSaveFile file(userPropertiesPath());
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(propertiesObject(state->properties)).toJson(QJsonDocument::Compact)) < 0
        || !file.commit())
        qWarning("Analytics: cannot store user property %s: %s", qUtf8Printable(name),
                 qUtf8Printable(file.errorString()));
}

QMap<QString, QString> AnalyticsLogger::userProperties() const
{
    QMutexLocker locker(&state->lock);
    // Returns a copy taken under the lock, which later changes do not affect.
    return state->properties;
}

QString AnalyticsLogger::eventLogPath() const
{
    // Read without the lock, as the name stays the same even when the log is moved aside.
    return state->events.fileName();
}

QString AnalyticsLogger::previousEventLogPath() const
{
    return state->previousPath();
}

// Must not take the lock: configure() and setUserProperty() call this while holding it, and QMutex
// is not recursive, so they would deadlock.
QString AnalyticsLogger::userPropertiesPath() const
{
    return QDir(state->folder).filePath(QStringLiteral("analytics-user-properties.json"));
}

} // namespace Platform
