#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// A photo made ready to become a profile picture: turned upright as its orientation tag says, encoded unscaled as
// JPEG at quality 70 on a worker, into a file of the program's own. The file is deleted when the last holder lets
// go of it: after its upload, when another photo replaces it, or when the step is left without it.
class ProfilePhotoFile {
public:
    // On the main thread: the prepared file, or null when the picture could not be read, encoded or written.
    using Done = std::function<void(std::shared_ptr<ProfilePhotoFile>)>;

    // The camera's picture, already upright.
    static void prepare(QImage image, Done done);
    // A picked file, read as its orientation tag says.
    static void prepare(const QString &path, Done done);

    ProfilePhotoFile(const ProfilePhotoFile &) = delete;
    ProfilePhotoFile &operator=(const ProfilePhotoFile &) = delete;
    ~ProfilePhotoFile();

    const QString &path() const { return file; }

    static constexpr int jpegQuality = 70;

private:
    explicit ProfilePhotoFile(QString path)
        : file(std::move(path))
    {
    }
    static void encode(std::function<QImage()> read, Done done);

    QString file;
};
