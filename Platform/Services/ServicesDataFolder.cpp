/*
 * Gives the per-application data path that Qt reports, without creating the folder.
 */
#include "Platform/Services/ServicesDataFolder.h"

#include <QStandardPaths>

namespace Platform {

QString servicesDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace Platform
