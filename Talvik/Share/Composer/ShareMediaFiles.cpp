/*
 * Copies a shared file into a folder inside the shared container. The copy gets a random name and
 * an extension taken from its content. Each early exit returns nullopt before the caller has a
 * URL, and a failed copy is removed first.
 */
#include "Talvik/Share/Composer/ShareMediaFiles.h"

#include "Core/Module/File/FileManagerExt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

namespace ShareMediaFiles {

QString folder()
{
    return QDir(FileManagerExt::containerURL().toLocalFile()).filePath(QStringLiteral("SharedMedia"));
}

std::optional<QUrl> copyIntoAppFolder(const QUrl &source)
{
    if (!source.isLocalFile())
        return std::nullopt;
    const QString path = source.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    // PNG bytes in a file called photo.jpg give png here. Name-based matching, then the source's
    // own suffix, are tried only when the content decides nothing.
    QString suffix = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).preferredSuffix();
    if (suffix.isEmpty())
        suffix = QMimeDatabase().mimeTypeForFile(path).preferredSuffix();
    if (suffix.isEmpty())
        suffix = info.suffix();
    if (!QDir().mkpath(folder()))
        return std::nullopt;
    const QString destination = QDir(folder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    if (!QFile::copy(path, destination)) {
        // A copy that broke off must not stay behind.
        QFile::remove(destination);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(destination);
}

} // namespace ShareMediaFiles
