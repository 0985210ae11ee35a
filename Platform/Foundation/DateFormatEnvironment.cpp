#include "Platform/Foundation/DateFormatEnvironment.h"

#include "Platform/Foundation/DeviceInfo.h"

#include <QMutex>

namespace Platform {

namespace {
QMutex environmentLock;
std::optional<QTimeZone> pinnedZone;
std::optional<QString> pinnedLocale;
} // namespace

QTimeZone DateFormatEnvironment::currentTimeZone()
{
    {
        QMutexLocker lock(&environmentLock);
        if (pinnedZone)
            return *pinnedZone;
    }
    const QTimeZone system(DeviceInfo::timeZoneIdentifier().toUtf8());
    return system.isValid() ? system : QTimeZone::utc();
}

QString DateFormatEnvironment::currentLocale()
{
    {
        QMutexLocker lock(&environmentLock);
        if (pinnedLocale)
            return *pinnedLocale;
    }
    const QString name = DeviceInfo::localeIdentifier();
    // The C locale has no ICU counterpart; its closest is the fixed POSIX English one.
    return name == QLatin1String("C") ? QStringLiteral("en_US_POSIX") : name;
}

void DateFormatEnvironment::setTimeZone(std::optional<QTimeZone> zone)
{
    QMutexLocker lock(&environmentLock);
    pinnedZone = std::move(zone);
}

void DateFormatEnvironment::setLocale(std::optional<QString> locale)
{
    QMutexLocker lock(&environmentLock);
    pinnedLocale = std::move(locale);
}

} // namespace Platform
