/*
 * Derives a file's name, existence and deletion from the subclass's url() on each call, keeping no
 * state of its own.
 */
#include "Core/Module/File/Fileable.h"

#include "Core/API/TargetType/SkellinAPI.h"
#include "Core/Log/Log.h"

#include <QDir>
#include <QFileInfo>

QString Fileable::name() const
{
    return url().fileName();
}

bool Fileable::initialized() const
{
    return QFileInfo::exists(url().toLocalFile());
}

void Fileable::deleteFile() const
{
    const QString path = url().toLocalFile();
    const QFileInfo info(path);
    bool removed = false;
    // A link to a folder is removed as a link; removing it recursively would delete the contents
    // of the folder it points to.
    if (info.isDir() && !info.isSymLink())
        removed = QDir(path).removeRecursively();
    else
        removed = QFile::remove(path);
    if (removed)
        return;
    const QString description = info.exists()
                                    ? QStringLiteral("The file “%1” could not be removed.").arg(info.fileName())
                                    : QStringLiteral("The file “%1” doesn’t exist.").arg(info.fileName());
    CrashReports::log(QStringLiteral("Failed during file deletion"), description);
    Log::error(description);
}
