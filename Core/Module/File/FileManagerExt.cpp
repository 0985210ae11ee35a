/*
 * Locates the shared container as an absolute URL and copies picked media into it under random
 * numeric names. The type text decides the extension, and a type that is neither image nor video
 * is turned away before the disk is touched.
 */
#include "Core/Module/File/FileManagerExt.h"

#include "Platform/Foundation/FileLocations.h"
#include "Platform/Foundation/Random.h"

#include <QDir>
#include <QFile>

namespace FileManagerExt {

QUrl containerURL()
{
    return QUrl::fromLocalFile(QDir(Platform::FileLocations::sharedContainer()).absolutePath());
}

std::optional<QString> saveFile(const QUrl &source, const QString &fileType)
{
    QString extension;
    if (fileType.contains(QLatin1String("image")))
        extension = QStringLiteral(".png");
    else if (fileType.contains(QLatin1String("video")))
        extension = QStringLiteral(".mov");
    else
        return std::nullopt;

    const QDir container(containerURL().toLocalFile());
    // A drawn name that is already taken gets a fresh draw; a copy that fails for any other reason gives none.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto number = Platform::Random::uniform(2147483647u);
        const QString destination = container.filePath(QString::number(number) + extension);
        if (QFile::exists(destination))
            continue;
        // QFile::copy refuses to overwrite, so a name taken since the check above makes the save
        // fail instead of replacing the other file.
        if (!QFile::copy(source.toLocalFile(), destination))
            return std::nullopt;
        return QUrl::fromLocalFile(destination).toString();
    }
    return std::nullopt;
}

} // namespace FileManagerExt
