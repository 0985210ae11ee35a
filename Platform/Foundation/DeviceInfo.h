#pragma once

#include "Platform/Foundation/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

// Facts about the machine and the session, each read afresh.
namespace DeviceInfo {

// The operating system's version, such as "12" on Debian 12.
QString systemVersion();

// The machine field of uname(2), all 256 bytes as the kernel filled them (zeros included).
QByteArray kernelMachineField();

// An identifier of this installation for the maker's programs, in upper-case UUID form. Made on first use and
// kept in $XDG_DATA_HOME/<maker folder>/vendor-id; nothing when it can be neither read nor stored.
std::optional<QString> vendorIdentifier();

struct DiskSpace {
    qint64 total = 0;
    qint64 available = 0;
};
// The volume that holds the path; the error text says why it could not be read.
Result<DiskSpace, QString> diskSpace(const QString &path);

// The battery level is only read while monitoring is on, as on the phone; off at start.
void setBatteryMonitoringEnabled(bool enabled);
bool isBatteryMonitoringEnabled();

// The charge of the first battery under the power-supply folder as a fraction from 0 to 1; -1 when monitoring is
// off or the machine has no battery.
float batteryLevel(const QString &powerSupplyFolder = QStringLiteral("/sys/class/power_supply"));

// The current locale ("en_US") and the local time zone ("Europe/Zurich").
QString localeIdentifier();
QString timeZoneIdentifier();

// True when the routing table has a usable default route, IPv4 or IPv6. The folder holds the kernel's "route"
// and "ipv6_route" tables. When neither can be read (a sandbox, another kernel) nothing can be told, and the network
// is taken as present: a request that then fails says so itself.
bool hasDefaultRoute(const QString &procNetFolder);
// The same for the tables of the folder set last, /proc/net unless one was set.
bool hasDefaultRoute();
// Where `hasDefaultRoute()` reads the tables: a test's own stand for a machine online or offline; empty sets
// /proc/net again. The programs started from then on read the same folder (Configuration::routeTablesVariable).
void setRouteTablesFolder(const QString &folder);

// True when the desktop names a program that opens links of the scheme ("tel", "sms"): an entry for
// x-scheme-handler/<scheme> in a mimeapps.list or mimeinfo.cache of the XDG config and data folders.
bool hasUrlSchemeHandler(const QString &scheme);

} // namespace DeviceInfo

} // namespace Platform
