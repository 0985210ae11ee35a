/*
 * Creates media files under unused random names in one shared folder, from an existing file or
 * from bytes in memory. Both ways pick the path first, then fill it. The path is returned only
 * after the writing succeeded, otherwise nullopt.
 */
#include "Platform/Media/OwnedMediaFiles.h"

#include "Platform/Foundation/FileLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUuid>

namespace Platform::OwnedMediaFiles {

QString folder()
{
    // In the shared container, so that the share program's files and the app's lie together.
    const QString path = QDir(FileLocations::sharedContainer()).filePath(QStringLiteral("SharedMedia"));
    QDir().mkpath(path);
    return path;
}

QString newPath(const QString &extension)
{
    const QDir dir(folder());
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    for (;;) {
        const QString path = dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
        if (!QFileInfo::exists(path))
            return path;
    }
}

QString realExtension(const QString &path)
{
    const QMimeDatabase mimes;
    const QMimeType byContent = mimes.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    // The default type, application/octet-stream, only means the content was not recognised, so
    // the name decides then: unknown bytes in clip.MOV give mov.
    if (byContent.isValid() && !byContent.isDefault() && !byContent.preferredSuffix().isEmpty())
        return byContent.preferredSuffix();
    return QFileInfo(path).suffix().toLower();
}

std::optional<QString> copy(const QString &source)
{
    if (!QFileInfo(source).isFile())
        return std::nullopt;
    const QString target = newPath(realExtension(source));
    if (!QFile::copy(source, target)) {
        // Clears away whatever a failed copy left under the new name.
        QFile::remove(target);
        return std::nullopt;
    }
    // A copy of a read-only original stays writable, so that the upload queue can delete it.
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

std::optional<QString> write(const QByteArray &bytes, const QString &extension)
{
    const QString target = newPath(extension);
    QSaveFile file(target);
    // QSaveFile writes to a temporary file and renames it on commit, so returning early, even
    // after a short write, leaves nothing at the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return target;
}

} // namespace Platform::OwnedMediaFiles
