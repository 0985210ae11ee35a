#pragma once

#include "Core/Model/Enum/MediaType.h"
#include "Ombrine/Extension/ItemProvider.h"

#include <QImage>
#include <QMutex>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

struct LocalMedia;

namespace Ombrine {

// One item the host shared, with the caption it is posted with.
class ShareAttachment {
public:
    enum class AttachmentType { image, movie, url, invalid };

    explicit ShareAttachment(std::shared_ptr<ItemProvider> content, QString description = QString());
    virtual ~ShareAttachment() = default;

    const std::shared_ptr<ItemProvider> &content() const { return provider; }
    // Written on the main thread by the share screen, read by the upload on a worker thread.
    QString caption() const;
    void setCaption(const QString &caption);

    // Asked of the provider at every call: image first, then movie, then link; none of them is invalid.
    AttachmentType attachmentType() const;

    // Every completion runs on the thread the provider answers on.
    void loadLocalMedia(std::function<void(const std::optional<LocalMedia> &)> completionHandler) const;
    void getPreviewImage(std::function<void(const std::optional<QImage> &)> completionHandler) const;
    // The full picture of a photo; nothing at once for any other type.
    void getImage(std::function<void(const std::optional<QImage> &)> completionHandler) const;
    void getFileUrl(std::function<void(const std::optional<QUrl> &)> completionHandler) const;

private:
    // The picture at its own size, or within `bound` when that is valid.
    void loadPicture(const QSize &bound, std::function<void(const std::optional<QImage> &)> completionHandler) const;

    static QString kUTType(AttachmentType type);
    static std::optional<MediaType> mediaType(AttachmentType type);

    std::shared_ptr<ItemProvider> provider;
    mutable QMutex lock;
    QString text;
};

} // namespace Ombrine
