/*
 * Keeps typed settings in an INI file by writing each value as text with a type prefix and parsing
 * that prefix on reading. One mutex guards the QSettings object. A write is encoded, stored and
 * synced under the lock; a read gives nothing when the text does not decode. The file is created
 * and its permissions narrowed before QSettings is made on it.
 */
#include "Platform/Foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace Platform {

namespace {

// INI keeps only text, so each value carries its type in front of it.
const QString boolTag = QStringLiteral("bool:");
const QString integerTag = QStringLiteral("int:");
const QString stringTag = QStringLiteral("string:");
const QString dateTag = QStringLiteral("date:");

// The number 42 becomes "int:42" and true becomes "bool:true". Dates go in as UTC with
// milliseconds, so the stored text does not depend on the time zone.
QString encode(const UserDefaults::Value &value)
{
    struct Encoder {
        QString operator()(bool v) const { return boolTag + (v ? QStringLiteral("true") : QStringLiteral("false")); }
        QString operator()(qint64 v) const { return integerTag + QString::number(v); }
        QString operator()(const QString &v) const { return stringTag + v; }
        QString operator()(const QDateTime &v) const { return dateTag + v.toUTC().toString(Qt::ISODateWithMs); }
    };
    return std::visit(Encoder{}, value);
}

std::optional<UserDefaults::Value> decode(const QString &text)
{
    // Only the leading tag is cut off, so the string "int:5", stored as "string:int:5", comes back
    // as text, not as a number.
    if (text.startsWith(stringTag))
        return UserDefaults::Value(text.mid(stringTag.size()));
    if (text.startsWith(boolTag)) {
        const QStringView rest = QStringView(text).mid(boolTag.size());
        if (rest == u"true" || rest == u"false")
            return UserDefaults::Value(rest == u"true");
        return std::nullopt;
    }
    if (text.startsWith(integerTag)) {
        bool ok = false;
        const qint64 number = QStringView(text).mid(integerTag.size()).toLongLong(&ok);
        return ok ? std::optional<UserDefaults::Value>(number) : std::nullopt;
    }
    if (text.startsWith(dateTag)) {
        const QDateTime date = QDateTime::fromString(text.mid(dateTag.size()), Qt::ISODateWithMs);
        return date.isValid() ? std::optional<UserDefaults::Value>(date.toUTC()) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    // The temporary QSettings only works out the file's path. The static fixes it on the first
    // call, so later name changes have no effect.
    static UserDefaults defaults(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                           QCoreApplication::organizationName(), QCoreApplication::applicationName())
                                     .fileName());
    return defaults;
}

namespace {

// The file holds an invite token and the ids of family members: it is made the owner's only before the first write,
// and a file an earlier run left readable to others is closed. Rewrites keep the permissions of the file they
// replace.
const QString &ownersOnly(const QString &filePath)
{
    if (filePath.isEmpty())
        return filePath;
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile file(filePath);
    // Opening for writing empties a file, so this is done only for one that does not exist yet.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return filePath;
}

} // namespace

UserDefaults::UserDefaults(const QString &filePath)
    : settings(std::make_unique<QSettings>(ownersOnly(filePath), QSettings::IniFormat))
{
}

// Defined here because QSettings is incomplete in the header and unique_ptr needs the full type to
// delete it.
UserDefaults::~UserDefaults() = default;

std::optional<UserDefaults::Value> UserDefaults::value(const QString &key) const
{
    std::lock_guard guard(lock);
    const QVariant stored = settings->value(key);
    // QSettings reads an unquoted value with commas as a list, which this store never writes.
    if (!stored.isValid() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return decode(stored.toString());
}

void UserDefaults::set(const QString &key, const Value &value)
{
    std::lock_guard guard(lock);
    settings->setValue(key, encode(value));
    settings->sync();
}

void UserDefaults::remove(const QString &key)
{
    std::lock_guard guard(lock);
    settings->remove(key);
    settings->sync();
}

QStringList UserDefaults::keys() const
{
    std::lock_guard guard(lock);
    return settings->allKeys();
}

QString UserDefaults::filePath() const
{
    std::lock_guard guard(lock);
    return settings->fileName();
}

} // namespace Platform
