/*
 * Answers questions about the Linux machine and the user's session from Qt, uname, sysfs, the
 * routing tables and the XDG folders. Small helpers turn a missing or malformed file into an empty
 * value, and each public function maps that to its own result: no value, -1, a failure text or a
 * plain yes or no. Process-wide state is limited to the monitoring switch, the routing folder and
 * the version text, which is read once. The stored identifier is also shared with other processes,
 * so its creation is guarded by a lock file.
 */
#include "Platform/Foundation/DeviceInfo.h"

#include "Platform/Foundation/Configuration.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <atomic>

#include <sys/utsname.h>

namespace Platform::DeviceInfo {

namespace {

// Atomic, so one thread can switch monitoring while another asks for the level.
std::atomic<bool> batteryMonitoring = false;

QByteArray readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

// An unreadable file yields an empty array, which fails the conversion just as malformed text
// does, so callers see no value in both cases and never a false 0.
std::optional<double> readNumber(const QString &path)
{
    bool ok = false;
    const double value = readTrimmed(path).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Gives no value for supplies that are not batteries, such as a mains adapter, and for batteries
// without usable figures, so that the caller can go on to the next supply.
std::optional<float> levelOf(const QDir &supply)
{
    if (readTrimmed(supply.filePath(QStringLiteral("type"))) != "Battery")
        return std::nullopt;
    // Only a "present" file that says something other than 1 rules the battery out; a driver that
    // offers no such file is taken to have its battery in place.
    if (supply.exists(QStringLiteral("present")) && readTrimmed(supply.filePath(QStringLiteral("present"))) != "1")
        return std::nullopt;
    // Energy or charge counters keep the fraction that the whole-percent capacity file drops.
    for (const auto &[now, full] : {std::pair{QStringLiteral("energy_now"), QStringLiteral("energy_full")},
                                    std::pair{QStringLiteral("charge_now"), QStringLiteral("charge_full")}}) {
        const auto current = readNumber(supply.filePath(now));
        const auto capacity = readNumber(supply.filePath(full));
        // The check for a positive capacity prevents a division by zero. With 30000000 now and
        // 40000000 full the level is 0.75; a counter above its full value is held at 1.
        if (current && capacity && *capacity > 0)
            return static_cast<float>(std::clamp(*current / *capacity, 0.0, 1.0));
    }
    if (const auto percent = readNumber(supply.filePath(QStringLiteral("capacity"))))
        return static_cast<float>(std::clamp(*percent / 100.0, 0.0, 1.0));
    return std::nullopt;
}

// Where the routing tables are read; empty for the kernel's own. A program started by one that set the folder reads
// the same.
QString &routeTablesFolder()
{
    static QString folder = qEnvironmentVariable(configuration().routeTablesVariable.constData());
    return folder;
}

} // namespace

QString systemVersion()
{
    // Read from the system's release file: once, since every request's user agent names it.
    static const QString version = QSysInfo::productVersion();
    return version;
}

// The array is built with an explicit size, so it does not stop at the first zero byte. A failed
// call gives the same length filled with zeros, and callers can rely on the size either way.
QByteArray kernelMachineField()
{
    struct utsname identity = {};
    if (uname(&identity) != 0)
        return QByteArray(sizeof identity.machine, '\0');
    return QByteArray(identity.machine, sizeof identity.machine);
}

std::optional<QString> vendorIdentifier()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    const QString folder = data + QLatin1Char('/') + configuration().makerFolder;
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString path = folder + QStringLiteral("/vendor-id");

    // Reads the file anew at each call, since another process may have written it in between.
    // Missing, empty or malformed content all parse to a null UUID and count as not stored.
    // Rewriting the parsed value gives one spelling, upper case without braces, whatever the file
    // holds.
    const auto stored = [&]() -> std::optional<QString> {
        const QUuid uuid = QUuid::fromString(QString::fromLatin1(readTrimmed(path)));
        if (uuid.isNull())
            return std::nullopt;
        return uuid.toString(QUuid::WithoutBraces).toUpper();
    };
    if (auto existing = stored())
        return existing;

    // The app and the share program may both ask first; the lock makes one of them the maker.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits at most five seconds for another process; after that the caller gets no identifier
    // rather than a second, competing one.
    if (!lock.tryLock(5000))
        return std::nullopt;
    // The file is looked at again under the lock: another process may have stored its identifier
    // between the first look and the lock, and replacing it would leave the two programs with
    // different values.
    if (auto existing = stored())
        return existing;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it on commit, so the first look, which
    // takes no lock, never meets a half-written identifier. The new value is returned only once it
    // is stored; otherwise each call would hand out a different one.
    if (!file.open(QIODevice::WriteOnly) || file.write(made.toLatin1() + '\n') < 0 || !file.commit())
        return std::nullopt;
    return made;
}

Result<DiskSpace, QString> diskSpace(const QString &path)
{
    QStorageInfo storage(path);
    storage.refresh();
    if (!storage.isValid() || !storage.isReady() || storage.bytesTotal() <= 0)
        return Result<DiskSpace, QString>::failure(
            QStringLiteral("The file system that holds %1 could not be read.").arg(path));
    return Result<DiskSpace, QString>::success(DiskSpace{storage.bytesTotal(), storage.bytesAvailable()});
}

void setBatteryMonitoringEnabled(bool enabled)
{
    batteryMonitoring = enabled;
}

bool isBatteryMonitoringEnabled()
{
    return batteryMonitoring;
}

// Supplies are tried in name order, so with BAT0 and BAT1 the answer comes from BAT0 as long as it
// gives a level. Levels of several batteries are not combined.
float batteryLevel(const QString &powerSupplyFolder)
{
    if (!batteryMonitoring)
        return -1.0f;
    const QDir folder(powerSupplyFolder);
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (const auto level = levelOf(QDir(folder.filePath(name))))
            return *level;
    }
    return -1.0f;
}

QString localeIdentifier()
{
    return QLocale::system().name();
}

QString timeZoneIdentifier()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

bool hasDefaultRoute(const QString &procNetFolder)
{
    constexpr unsigned routeUp = 0x0001;
    constexpr unsigned routeReject = 0x0200;

    // IPv4: "Iface Destination Gateway Flags RefCnt Use Metric Mask ..." with hexadecimal fields.
    QFile ipv4(procNetFolder + QStringLiteral("/route"));
    bool readable = false;
    if (ipv4.open(QIODevice::ReadOnly)) {
        readable = true;
        ipv4.readLine(); // header
        while (!ipv4.atEnd()) {
            const QList<QByteArray> fields = ipv4.readLine().simplified().split(' ');
            if (fields.size() < 8)
                continue;
            bool ok = false;
            const unsigned flags = fields[3].toUInt(&ok, 16);
            if (ok && fields[1] == "00000000" && fields[7] == "00000000" && (flags & routeUp) && !(flags & routeReject))
                return true;
        }
    }
    // IPv6: "destination prefix-length source source-length next-hop metric refcount use flags device".
    QFile ipv6(procNetFolder + QStringLiteral("/ipv6_route"));
    if (ipv6.open(QIODevice::ReadOnly)) {
        readable = true;
        while (!ipv6.atEnd()) {
            const QList<QByteArray> fields = ipv6.readLine().simplified().split(' ');
            if (fields.size() < 10)
                continue;
            bool ok = false;
            const unsigned flags = fields[8].toUInt(&ok, 16);
            // The IPv6 default is 32 zero digits with prefix length 00. Entries on the loopback
            // device are passed over, since they lead nowhere outside the machine.
            if (ok && fields[0] == QByteArray(32, '0') && fields[1] == "00" && fields[9] != "lo" && (flags & routeUp)
                && !(flags & routeReject))
                return true;
        }
    }
    // Reached when no default route was found. One readable table is enough to answer no; only
    // when neither opened is the answer yes.
    return !readable;
}

bool hasDefaultRoute()
{
    const QString &folder = routeTablesFolder();
    return hasDefaultRoute(folder.isEmpty() ? QStringLiteral("/proc/net") : folder);
}

// Both places must change: this process reads the environment only once, when the static is first
// used, while programs started later see nothing but the variable.
void setRouteTablesFolder(const QString &folder)
{
    routeTablesFolder() = folder;
    const QByteArray variable = configuration().routeTablesVariable;
    if (folder.isEmpty())
        qunsetenv(variable.constData());
    else
        qputenv(variable.constData(), QFile::encodeName(folder));
}

// Only the presence of an entry matters, not which program wins, so the order of the files has no
// effect and unreadable ones are skipped.
bool hasUrlSchemeHandler(const QString &scheme)
{
    const QByteArray key = "x-scheme-handler/" + scheme.toLower().toUtf8();
    QStringList files;
    for (const QString &config : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << config + QStringLiteral("/mimeapps.list");
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        files << data + QStringLiteral("/applications/mimeapps.list")
              << data + QStringLiteral("/applications/mimeinfo.cache");
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QByteArray section;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith('[')) {
                section = line;
                continue;
            }
            // Other groups are ignored, above all "[Removed Associations]", where the same key
            // means that a program was taken away.
            if (section != "[Default Applications]" && section != "[Added Associations]" && section != "[MIME Cache]")
                continue;
            const qsizetype equals = line.indexOf('=');
            // A line such as "x-scheme-handler/tel=dialer.desktop;" counts. One with nothing but
            // semicolons after the equals sign names no program and does not.
            if (equals > 0 && line.left(equals).trimmed() == key
                && !line.mid(equals + 1).replace(';', "").trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace Platform::DeviceInfo
