#include "Shared/PlatformConfig.h"

Platform::Configuration PlatformConfig::configuration()
{
    Platform::Configuration names;
    names.keychainService = QStringLiteral("net.lorvane");
    names.keychainVariable = "LORVANE_KEYCHAIN";
    names.sharedContainerVariable = "LORVANE_CONTAINER_DIR";
    names.makerFolder = QStringLiteral("lorvane");
    names.windowTitle = QStringLiteral("Talvik");
    names.crashReportName = "talvik-crash-report";
    names.moduleFolder = QStringLiteral("talvik");
    names.keychainLogCategory = "lorvane.keychain";
    names.networkLogCategory = "talvik.network";
    return names;
}

void PlatformConfig::apply()
{
    Platform::configure(configuration());
}
