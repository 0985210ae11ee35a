/*
 * Turns one item from the host into what the share program shows or uploads: a type, a caption, a
 * file URL, a LocalMedia or a decoded picture. The type is worked out from the provider and
 * decides how the item is loaded and which media type it gets. A load wraps the caller's
 * completion in a lambda that sorts what the provider hands over, and a failure reaches the caller
 * as an empty optional. The caption is the only state that changes after construction, so it alone
 * is behind the mutex.
 */
#include "Ombrine/Share/ShareAttachment.h"

#include "Core/Log/Log.h"
#include "Core/Model/LocalMedia.h"

#include <QImageReader>

namespace Ombrine {

ShareAttachment::ShareAttachment(std::shared_ptr<ItemProvider> content, QString description)
    : provider(std::move(content))
    , text(std::move(description))
{
}

QString ShareAttachment::caption() const
{
    // The returned copy is made while the lock is still held, so a reader on another thread gets a
    // whole caption, old or new.
    QMutexLocker locker(&lock);
    return text;
}

void ShareAttachment::setCaption(const QString &caption)
{
    QMutexLocker locker(&lock);
    text = caption;
}

ShareAttachment::AttachmentType ShareAttachment::attachmentType() const
{
    // The order decides for items that conform to several types: one that offers both an image and
    // a URL counts as an image, and so isn't refused as a link.
    if (provider->hasItemConformingToTypeIdentifier(TypeIdentifier::image))
        return AttachmentType::image;
    if (provider->hasItemConformingToTypeIdentifier(TypeIdentifier::movie))
        return AttachmentType::movie;
    if (provider->hasItemConformingToTypeIdentifier(TypeIdentifier::url))
        return AttachmentType::url;
    return AttachmentType::invalid;
}

QString ShareAttachment::kUTType(AttachmentType type)
{
    switch (type) {
    case AttachmentType::image:
        return TypeIdentifier::image;
    case AttachmentType::movie:
        return TypeIdentifier::movie;
    case AttachmentType::url:
        return TypeIdentifier::url;
    case AttachmentType::invalid:
        break;
    }
    // getFileUrl passes this word to the provider when no type matched; loadLocalMedia still ends
    // with nullopt then, because mediaType has no value for it.
    return QStringLiteral("invalid");
}

std::optional<MediaType> ShareAttachment::mediaType(AttachmentType type)
{
    switch (type) {
    case AttachmentType::image:
        return MediaType::image;
    case AttachmentType::movie:
        return MediaType::video;
    default:
        return std::nullopt;
    }
}

void ShareAttachment::getFileUrl(std::function<void(const std::optional<QUrl> &)> completionHandler) const
{
    // Only a QUrl will do here. A photo handed over as a decoded picture or as bytes has no file
    // to point to, so it ends in the log and a nullopt.
    provider->loadItem(kUTType(attachmentType()), [completionHandler](const ItemProvider::Item &item, const auto &) {
        if (const auto *url = std::get_if<QUrl>(&item)) {
            completionHandler(*url);
            return;
        }
        Log::error(QStringLiteral("Content not a URL"));
        completionHandler(std::nullopt);
    });
}

void ShareAttachment::loadLocalMedia(std::function<void(const std::optional<LocalMedia> &)> completionHandler) const
{
    // The type is fixed before loading and captured by value, so the completion doesn't touch this
    // attachment, which may be gone when the answer comes.
    const std::optional<MediaType> type = mediaType(attachmentType());
    getFileUrl([type, completionHandler](const std::optional<QUrl> &url) {
        if (!url || !type) {
            completionHandler(std::nullopt);
            return;
        }
        completionHandler(LocalMedia(*url, *type, false));
    });
}

namespace {

// Previews need no more than this: a photo is read for them at this size at most, whatever its own.
constexpr QSize previewBound(1024, 1024);

// A photo file is read upright, as its orientation tag says, and within `bound` when one is given.
std::optional<QImage> decodeFile(const QString &path, const QSize &bound)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // Must come before read(), which then decodes at the reduced size. A 4000x3000 photo becomes
    // 1024x768, and an 800x600 one is left alone. For a 10000x2 strip the height rounds down to 0,
    // and expandedTo lifts it to 1. A file whose size the reader can't tell is read at full size.
    if (bound.isValid() && natural.isValid() && (natural.width() > bound.width() || natural.height() > bound.height()))
        reader.setScaledSize(natural.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    return image.isNull() ? std::nullopt : std::optional(image);
}

std::optional<QImage> decodeData(const QByteArray &data)
{
    const QImage image = QImage::fromData(data);
    return image.isNull() ? std::nullopt : std::optional(image);
}

QString typeName(const ItemProvider::Item &item)
{
    // Indexed by the variant's index, so the names must stand in the order of its alternatives,
    // one for each.
    static const char *const names[] = {"nil", "QUrl", "QImage", "QByteArray", "QString"};
    return QString::fromLatin1(names[item.index()]);
}

} // namespace

void ShareAttachment::getPreviewImage(std::function<void(const std::optional<QImage> &)> completionHandler) const
{
    loadPicture(previewBound, std::move(completionHandler));
}

void ShareAttachment::loadPicture(const QSize &bound,
                                  std::function<void(const std::optional<QImage> &)> completionHandler) const
{
    // Serves both photos and movie previews. The error is looked at first, then the form of the
    // item; the bound reaches only pictures read from a file URL.
    const auto received = [completionHandler, bound](const ItemProvider::Item &item,
                                                     const std::optional<QString> &error) {
        if (error) {
            Log::error(QStringLiteral("Error loading image: ") + *error);
            completionHandler(std::nullopt);
            return;
        }
        if (const auto *image = std::get_if<QImage>(&item))
            completionHandler(*image);
        else if (const auto *data = std::get_if<QByteArray>(&item))
            completionHandler(decodeData(*data));
        else if (const auto *url = std::get_if<QUrl>(&item))
            completionHandler(decodeFile(url->toLocalFile(), bound));
        else {
            Log::error(QStringLiteral("Unexpected data type of image attachment: ") + typeName(item));
            completionHandler(std::nullopt);
        }
    };
    switch (attachmentType()) {
    case AttachmentType::image:
        provider->loadItem(TypeIdentifier::image, received);
        break;
    case AttachmentType::movie:
        provider->loadPreviewImage(received);
        break;
    default:
        // Links and invalid items are answered on the caller's own thread, before loadPicture
        // returns.
        completionHandler(std::nullopt);
        break;
    }
}

void ShareAttachment::getImage(std::function<void(const std::optional<QImage> &)> completionHandler) const
{
    // Without this test a movie would be answered with its preview picture. The default QSize is
    // invalid, which switches off the scaling in decodeFile.
    if (attachmentType() == AttachmentType::image)
        loadPicture(QSize(), std::move(completionHandler));
    else
        completionHandler(std::nullopt);
}

} // namespace Ombrine
