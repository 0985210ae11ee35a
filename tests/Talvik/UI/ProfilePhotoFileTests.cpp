#include "ComponentTest.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"
#include "tests/support/OrientedPhotos.h"
#include "tests/support/Waiting.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

using ProfilePhotoFileTest = ComponentTest;

std::shared_ptr<ProfilePhotoFile> prepared(const std::function<void(ProfilePhotoFile::Done)> &start)
{
    bool answered = false;
    std::shared_ptr<ProfilePhotoFile> file;
    start([&](std::shared_ptr<ProfilePhotoFile> made) {
        answered = true;
        file = std::move(made);
    });
    EXPECT_TRUE(waitUntil([&] { return answered; }));
    return file;
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A camera's photo is stored sideways with a tag; the profile picture must come out as it is shown, at full size.
TEST_F(ProfilePhotoFileTest, PickedPhotoComesOutUprightUnscaledAsOwnJpeg)
{
    QTemporaryDir folder;
    const QString source = writeFile(folder, QStringLiteral("photo.png"), TestPhotos::jpegWithOrientation(6));
    const auto file = prepared([&](auto done) { ProfilePhotoFile::prepare(source, done); });
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->path().startsWith(Platform::OwnedMediaFiles::folder()));
    EXPECT_NE(file->path(), source);
    QImageReader reader(file->path());
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage upright = reader.read();
    ASSERT_EQ(upright.size(), QSize(32, 48));
    // Turned a quarter clockwise: red, once top left, is now top right.
    EXPECT_TRUE(TestPhotos::near(upright.pixelColor(24, 4), Qt::red));
    EXPECT_TRUE(TestPhotos::near(upright.pixelColor(4, 4), Qt::blue));

    QImage large(3000, 2000, QImage::Format_ARGB32);
    large.fill(Qt::transparent);
    const auto big = prepared([&](auto done) { ProfilePhotoFile::prepare(large, done); });
    ASSERT_TRUE(big);
    const QImage read(big->path());
    EXPECT_EQ(read.size(), QSize(3000, 2000));
    // No transparency in a JPEG: a see-through picture lies on white, not black.
    EXPECT_EQ(read.pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(ProfilePhotoFileTest, NothingForWhatIsNoPicture)
{
    QTemporaryDir folder;
    const QString text = writeFile(folder, QStringLiteral("notes.jpg"), "not a picture");
    EXPECT_FALSE(prepared([&](auto done) { ProfilePhotoFile::prepare(text, done); }));
    EXPECT_FALSE(prepared([&](auto done) { ProfilePhotoFile::prepare(folder.filePath("gone.jpg"), done); }));
    EXPECT_FALSE(prepared([&](auto done) { ProfilePhotoFile::prepare(QImage(), done); }));
}

// The file lives as long as someone holds it, and a file nobody was left to receive is not left behind.
TEST_F(ProfilePhotoFileTest, FileGoesWithItsLastHolder)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    auto file = prepared([&](auto done) { ProfilePhotoFile::prepare(picture, done); });
    ASSERT_TRUE(file);
    const QString path = file->path();
    auto upload = file;
    file.reset();
    EXPECT_TRUE(QFileInfo::exists(path));
    upload.reset();
    EXPECT_FALSE(QFileInfo::exists(path));

    const auto before = QDir(Platform::OwnedMediaFiles::folder()).entryList(QDir::Files);
    bool answered = false;
    ProfilePhotoFile::prepare(picture, [&](std::shared_ptr<ProfilePhotoFile>) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_EQ(QDir(Platform::OwnedMediaFiles::folder()).entryList(QDir::Files), before);
}

} // namespace
