#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Platform/Media/OwnedMediaFiles.h"
#include "Talvik/UI/ImageView/PHAssetExt.h"
#include "Talvik/UI/ImageView/PHAssetLoadable.h"
#include "tests/support/Pictures.h"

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
    EXPECT_EQ(PHAssetExt::getMediaType(Platform::MediaAsset::file(notes)), std::nullopt);

    // Two copies of one item never share a file; the name tells nothing of the person's path.
    const auto asset = Platform::MediaAsset::file(photo);
    const QUrl first = PHAssetExt::localImageUrl(asset);
    const QUrl second = PHAssetExt::localImageUrl(asset);
    EXPECT_NE(first, second);
    for (const QUrl &url : {first, second}) {
        const QFileInfo file(url.toLocalFile());
        EXPECT_EQ(file.absolutePath(), QDir(Platform::OwnedMediaFiles::folder()).absolutePath());
        EXPECT_EQ(file.suffix(), QStringLiteral("png"));
        EXPECT_FALSE(file.fileName().contains(QLatin1String("beach")));
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    }
}

// On this desktop an item is named by its path, and a new video can take an old one's place under the same name (a
// clip exported again): its thumbnail is its own, not the frame of the video that was there before.
TEST_F(PHAssetExtTest, AVideoPutInAnotherOnesPlaceGetsItsOwnThumbnail)
{
    ImageCache::deleteAll();
    ImageCache::shared().removeAllObjects();
    const QString clip = addVideo(QStringLiteral("clip.mp4"));
    const auto asset = Platform::MediaAsset::file(clip);
    const auto before = PHAssetLoadable().getThumbnail(asset.url, asset.localIdentifier);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size(), QSize(64, 48));

    ASSERT_TRUE(QFile::remove(clip));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVIK_MEDIA_FIXTURES "/turned.mp4"), clip));
    const auto replaced = Platform::MediaAsset::file(clip);
    ASSERT_EQ(replaced.localIdentifier, asset.localIdentifier);
    const auto after = PHAssetLoadable().getThumbnail(replaced.url, replaced.localIdentifier);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), QSize(48, 64));
    // Unchanged, it is served from the cache.
    EXPECT_EQ(PHAssetLoadable().getThumbnail(std::nullopt, replaced.localIdentifier), after);
}

} // namespace
