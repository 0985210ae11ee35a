/*
 * Sorts one command line argument into a link, an image, a movie or nothing usable, and loads it
 * on request. The constructor settles the type once, and the later calls go by that result. Both
 * loads run in the background and call the handler once, with either a value or an error text.
 */
#include "Ombrine/Extension/ItemProvider.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Media/MediaAsset.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace Ombrine {

FileItemProvider::FileItemProvider(const QString &argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    // A one-letter scheme is a drive letter, not a link.
    if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile()) {
        link = argument;
        conformsTo = TypeIdentifier::url;
        return;
    }
    // Made absolute now, so a later change of working directory doesn't move a relative path.
    path = QFileInfo(url.isLocalFile() ? url.toLocalFile() : argument).absoluteFilePath();
    // A folder or a missing file keeps an empty type, so it conforms to nothing and its loads end
    // in the error answer.
    if (!QFileInfo(path).isFile())
        return;
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    if (mime.startsWith(QLatin1String("image/")))
        conformsTo = TypeIdentifier::image;
    else if (mime.startsWith(QLatin1String("video/")))
        conformsTo = TypeIdentifier::movie;
}

bool FileItemProvider::hasItemConformingToTypeIdentifier(const QString &type) const
{
    // The empty check keeps an unclassified item from matching an empty type.
    return !conformsTo.isEmpty() && type == conformsTo;
}

void FileItemProvider::loadItem(const QString &type, Handler handler) const
{
    const bool conforms = hasItemConformingToTypeIdentifier(type);
    const QUrl item = conformsTo == TypeIdentifier::url ? QUrl(link) : QUrl::fromLocalFile(path);
    // The task captures copies and not this object, so the provider may be gone before it runs.
    Platform::BackgroundDispatch::async([conforms, item, handler] {
        if (conforms)
            handler(item, std::nullopt);
        else
            handler({}, QStringLiteral("The item has no content of the asked type."));
    });
}

void FileItemProvider::loadPreviewImage(Handler handler) const
{
    const QString file = path;
    const QString type = conformsTo;
    Platform::BackgroundDispatch::async([file, type, handler] {
        std::optional<QImage> image;
        if (type == TypeIdentifier::movie)
            image = Platform::firstVideoFrame(QUrl::fromLocalFile(file));
        else if (type == TypeIdentifier::image)
            image = Platform::loadImage(QUrl::fromLocalFile(file), QSize());
        // A link matches neither branch above and so ends in the error answer, as does a file that
        // can't be decoded.
        if (image)
            handler(*image, std::nullopt);
        else
            handler({}, QStringLiteral("No preview for the item."));
    });
}

} // namespace Ombrine
