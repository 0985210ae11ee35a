/*
 * Encodes a picture as JPEG on the image queue and hands its owner back on the main queue. The two
 * ways in differ only in the reader they pass on, which runs on the worker too, so loading a file
 * does not block the caller. Each failed step leaves the written path empty, and that becomes a
 * null result.
 */
#include "Talvik/UI/Image/ProfilePhotoFile.h"

#include "Core/Queue/ImageQueue.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Media/Image.h"
#include "Platform/Media/OwnedMediaFiles.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <optional>

void ProfilePhotoFile::prepare(QImage image, Done done)
{
    encode([image = std::move(image)] { return image; }, std::move(done));
}

void ProfilePhotoFile::prepare(const QString &path, Done done)
{
    // The path is captured by value because the reader runs after this call has returned.
    encode(
        [path] {
            const std::optional<Platform::Image> image = Platform::Image::fromFile(path);
            return image ? image->bitmap() : QImage();
        },
        std::move(done));
}

void ProfilePhotoFile::encode(std::function<QImage()> read, Done done)
{
    ImageQueue::async([read = std::move(read), done = std::move(done)]() mutable {
        std::optional<QString> written;
        const QImage image = read();
        if (!image.isNull()) {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            // JPEG keeps no transparency: a cut-out picture lies on white rather than black.
            QImage opaque = image;
            // Painting honours the image's ratio: at ratio 2 a 400 x 400 picture would cover only
            // 200 x 200 of the white sheet below. Resetting it first makes one image pixel fill
            // one sheet pixel.
            opaque.setDevicePixelRatio(1);
            if (opaque.hasAlphaChannel()) {
                QImage flat(opaque.size(), QImage::Format_RGB32);
                flat.fill(Qt::white);
                // The temporary painter ends with this statement, so the sheet is finished before
                // it is assigned.
                QPainter(&flat).drawImage(0, 0, opaque);
                opaque = flat;
            }
            if (opaque.save(&buffer, "JPG", jpegQuality))
                written = Platform::OwnedMediaFiles::write(jpeg, QStringLiteral("jpg"));
        }
        MainQueue::async([written, done = std::move(done)] {
            // Made here so that a file nobody receives (a caller gone meanwhile) is deleted with it.
            std::shared_ptr<ProfilePhotoFile> file;
            if (written)
                file.reset(new ProfilePhotoFile(*written));
            if (done)
                done(std::move(file));
        });
    });
}

ProfilePhotoFile::~ProfilePhotoFile()
{
    // The object owns the file on disk, which is why it cannot be copied: a second owner would
    // delete the file under the first.
    QFile::remove(file);
}
