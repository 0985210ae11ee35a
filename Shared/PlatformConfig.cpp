/*
 * Fills a Platform::Configuration with the product's fixed names and passes it to
 * Platform::configure. Building the value changes nothing by itself; only apply() hands it on.
 */
#include "Shared/PlatformConfig.h"

Platform::Configuration PlatformConfig::configuration()
{
    Platform::Configuration names;
    // Some names are built on lorvane and others on talvik. The mix has to stay, as stored items
    // are found by these exact texts.
    names.keychainService = QStringLiteral("net.lorvane");
    names.keychainVariable = "LORVANE_KEYCHAIN";
    names.routeTablesVariable = "LORVANE_ROUTE_TABLES";
    names.sharedContainerVariable = "LORVANE_CONTAINER_DIR";
    names.makerFolder = QStringLiteral("lorvane");
    names.windowTitle = QStringLiteral("Talvik");
    names.crashReportName = "talvik-crash-report";
    names.moduleFolder = QStringLiteral("talvik");
    names.keychainLogCategory = "lorvane.keychain";
    names.networkLogCategory = "talvik.network";
    names.pushLogCategory = "talvik.push";
    names.desktopEntry = QStringLiteral("talvik");
    names.launcherEntryPath = QStringLiteral("/com/talvik/LauncherEntry");
    names.photoLibraryQueueLabel = QStringLiteral("net.lorvane.photolibraryqueue");
    names.appLinkScheme = QStringLiteral("lorvane");
    return names;
}

void PlatformConfig::apply()
{
    Platform::configure(configuration());
}
