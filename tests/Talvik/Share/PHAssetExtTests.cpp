/*
 * Checks how a file of the library is classed as image, video or neither, and which URL is
 * proposed for a copy of an image: a new name in the app's own media folder at each call.
 */
#include "Platform/Media/OwnedMediaFiles.h"
#include "Talvik/UI/ImageView/PHAssetExt.h"
#include "tests/Talvik/Share/ShareTestSupport.h"

namespace {

using PHAssetExtTest = PicturesTest;

TEST_F(PHAssetExtTest, KindsAndCopyNamesOfLibraryItems)
{
    const QString photo = addPhoto(QStringLiteral("My Trip/beach photo.png"), Qt::blue);
    const QString clip = addVideo(QStringLiteral("clip.mp4"));
    const QString notes = pictures.filePath(QStringLiteral("notes.txt"));
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("words");
    text.close();

    EXPECT_EQ(PHAssetExt::getMediaType(Platform::MediaAsset::file(photo)), MediaType::image);
    EXPECT_EQ(PHAssetExt::getMediaType(Platform::MediaAsset::file(clip)), MediaType::video);
    // A file that is neither photo nor video gives no value at all, not a third kind.
    EXPECT_EQ(PHAssetExt::getMediaType(Platform::MediaAsset::file(notes)), std::nullopt);

    // Two copies of one item never share a file; the name tells nothing of the person's path.
    const auto asset = Platform::MediaAsset::file(photo);
    const QUrl first = PHAssetExt::localImageUrl(asset);
    const QUrl second = PHAssetExt::localImageUrl(asset);
    EXPECT_NE(first, second);
    // The URL is only a place to write to: the suffix is kept from beach photo.png, the rest of
    // the name is dropped, and no file exists there yet.
    for (const QUrl &url : {first, second}) {
        const QFileInfo file(url.toLocalFile());
        EXPECT_EQ(file.absolutePath(), QDir(Platform::OwnedMediaFiles::folder()).absolutePath());
        EXPECT_EQ(file.suffix(), QStringLiteral("png"));
        EXPECT_FALSE(file.fileName().contains(QLatin1String("beach")));
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    }
}

} // namespace
