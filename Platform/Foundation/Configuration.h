#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// The names of the product this layer serves. They fix where users' items and files are kept, so the program sets
// them once at start, before any other call into Platform and before it starts threads.
struct Configuration {
    // The Secret Service items of the maker's programs are kept under this service name.
    QString keychainService;
    // Set to "memory", this environment variable selects a keychain that forgets everything at exit.
    QByteArray keychainVariable;
    // When set, this environment variable names the folder whose routing tables tell whether the machine is online
    // (DeviceInfo::setRouteTablesFolder), in place of the kernel's.
    QByteArray routeTablesVariable;
    // When set, this environment variable names the folder shared by the maker's programs.
    QByteArray sharedContainerVariable;
    // The maker's folder under $XDG_DATA_HOME: the shared container's default place ("<folder>/group") and the
    // installation's vendor identifier.
    QString makerFolder;
    // The title of the window that stands in for the phone's screen.
    QString windowTitle;
    // The first word of a crash report's first line; the layout's version follows it.
    QByteArray crashReportName;
    // The installation's folder under lib/ that holds the modules loaded on first use.
    QString moduleFolder;
    // Logging categories of the keychain, of the request logger and of the push channel.
    QByteArray keychainLogCategory;
    QByteArray networkLogCategory;
    QByteArray pushLogCategory;
    // The program's desktop entry, its .desktop file's name without the suffix: notifications name it, and the
    // launcher's count is set on it.
    QString desktopEntry;
    // The D-Bus object the launcher's count is announced from.
    QString launcherEntryPath;
    // The label of the photo library's work queue, as the queue lists show it.
    QString photoLibraryQueueLabel;
    // The scheme of the links that open the program's own screens.
    QString appLinkScheme;
};

// Names the product for the platform layer and picks the media back end; call it first in every main.
void configure(Configuration configuration);
// The names last configured. Asking before configure() stops the process: a guess would keep users' data in the
// wrong place.
const Configuration &configuration();

} // namespace Platform
