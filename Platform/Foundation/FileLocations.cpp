/*
 * Turns Qt's standard locations, or a configured variable for the shared folder, into folders that
 * exist on disk. Each accessor except home passes its path through made, which creates what is
 * missing and gives an empty text on failure; the nested folders first make their base and pass
 * that empty text on.
 */
#include "Platform/Foundation/FileLocations.h"

#include "Platform/Foundation/Configuration.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform::FileLocations {

namespace {

// Folders this makes are the owner's only, as they may hold media and session data; a folder that already exists
// keeps its permissions.
QString made(const QString &path)
{
    if (path.isEmpty())
        return {};
    QDir dir(path);
    if (!dir.exists()) {
        if (!dir.mkpath(QStringLiteral(".")))
            return {};
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return dir.absolutePath();
}

} // namespace

QString home()
{
    return QDir::homePath();
}

QString caches()
{
    return made(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString temporary()
{
    const QString base = caches();
    // An empty base must stop here: with "/tmp" appended it would name the system-wide folder
    // instead of a private one.
    return base.isEmpty() ? QString() : made(base + QStringLiteral("/tmp"));
}

QString applicationData()
{
    return made(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString documents()
{
    const QString base = applicationData();
    return base.isEmpty() ? QString() : made(base + QStringLiteral("/Documents"));
}

QString sharedContainer()
{
    const QString chosen = qEnvironmentVariable(configuration().sharedContainerVariable.constData());
    if (!chosen.isEmpty())
        return made(chosen);
    // Reached when the variable is unset or empty.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString()
                          : made(data + QLatin1Char('/') + configuration().makerFolder + QStringLiteral("/group"));
}

} // namespace Platform::FileLocations
