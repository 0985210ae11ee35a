/*
 * Exercises the image cache on its two levels, memory and files on disk, and the generic in-memory
 * caches on their own. The image tests move between the levels by emptying memory: a read after
 * that can only be answered from the file. The fixture clears both levels and fixes the clock
 * before each test, so age changes only through explicit advances. The remaining tests check that
 * photos are decoded upright, that a cost limit evicts in order of use, and how a cache type
 * treats a missing key.
 */
#include "Core/Module/Cache/ImageCache.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "tests/support/OrientedPhotos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>

namespace {

// Makes a 2 by 2 picture in one opaque colour, so one pixel is enough to tell whether the right
// image came back.
std::shared_ptr<CacheableImage> image(QRgb colour)
{
    QImage pixels(2, 2, QImage::Format_ARGB32);
    pixels.fill(colour);
    return std::make_shared<CacheableImage>(pixels);
}

// Lists plain files in the cache's folder by name, which lets tests see what was written without
// going through the cache.
QStringList files()
{
    return QDir(*ImageCache::directory()).entryList(QDir::Files);
}

class ImageCacheTest : public ::testing::Test {
protected:
    // Files and memory are cleared separately because deleteAll leaves the memory entries in
    // place. The fixed time makes ages exact.
    void SetUp() override
    {
        ImageCache::deleteAll();
        ImageCache::shared().removeAllObjects();
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc()));
    }
    void TearDown() override { Platform::DateFormatEnvironment::setNow(std::nullopt); }
};

// Pointer equality tells the levels apart: the same object means a memory hit, a different object
// with equal pixels means the file was decoded.
TEST_F(ImageCacheTest, MemoryFirstThenTheFile)
{
    const auto red = image(qRgb(255, 0, 0));
    ImageCache::put(red, QStringLiteral("media_abc_720w.jpg"));
    EXPECT_EQ(ImageCache::get(QStringLiteral("media_abc_720w.jpg")), red);

    ImageCache::shared().removeAllObjects();
    const auto fromDisk = ImageCache::get(QStringLiteral("media_abc_720w.jpg"));
    ASSERT_TRUE(fromDisk);
    EXPECT_NE(fromDisk, red);
    EXPECT_EQ(fromDisk->pixel(1, 1), red->pixel(1, 1));
    // Promoted to memory: the next read is the same object.
    EXPECT_EQ(ImageCache::get(QStringLiteral("media_abc_720w.jpg")), fromDisk);

    // Putting null neither removes nor replaces the stored entry. Without a key, a read finds
    // nothing, while a put still hands back the image it was given.
    ImageCache::put(nullptr, QStringLiteral("media_abc_720w.jpg"));
    EXPECT_EQ(ImageCache::get(QStringLiteral("media_abc_720w.jpg")), fromDisk);
    EXPECT_EQ(ImageCache::get(std::optional<QString>()), nullptr);
    EXPECT_EQ(ImageCache::put(red, std::optional<QString>()), red);
}

// Keys come from outside: a key that looks like a path must not name a file outside the cache's folder.
TEST_F(ImageCacheTest, FilesAreNamedByAHashOfTheKey)
{
    ImageCache::put(image(qRgb(0, 0, 255)), QStringLiteral("thumbnail__local_identifier__../../escape/x"));
    const QStringList names = files();
    ASSERT_EQ(names.size(), 1);
    // The name has 64 characters and sits directly in the folder, so the slashes and dots of the
    // key had no effect on the path. The read below, with memory emptied, shows that the same key
    // leads to the same file again.
    EXPECT_EQ(names[0].size(), 64);
    ImageCache::shared().removeAllObjects();
    EXPECT_TRUE(ImageCache::get(QStringLiteral("thumbnail__local_identifier__../../escape/x")));
}

// With E for the expiry time, both files are written at 0, "used" is read at 10 and the sweep runs
// at E + 1. "old" is then E + 1 seconds unused and goes; "used" is only E - 9 and stays.
TEST_F(ImageCacheTest, ExpiryCountsFromTheLastUse)
{
    ImageCache::put(image(qRgb(1, 2, 3)), QStringLiteral("old"));
    ImageCache::put(image(qRgb(4, 5, 6)), QStringLiteral("used"));
    Platform::DateFormatEnvironment::advance(std::chrono::seconds(10));
    // This read is answered from memory, as the put left the image there, yet it must still renew
    // the age of the file.
    ImageCache::get(QStringLiteral("used"));
    Platform::DateFormatEnvironment::advance(std::chrono::seconds(ImageCache::expirationSeconds - 9));
    ImageCache::deleteExpiredFiles();
    // Without this, both keys would still be answered from memory and the sweep of the files would
    // go unnoticed.
    ImageCache::shared().removeAllObjects();
    EXPECT_EQ(ImageCache::get(QStringLiteral("old")), nullptr);
    EXPECT_TRUE(ImageCache::get(QStringLiteral("used")));
}

TEST_F(ImageCacheTest, DeleteAllKeepsMemoryAndCorruptFilesAreMisses)
{
    ImageCache::put(image(qRgb(9, 9, 9)), QStringLiteral("memory"));
    ImageCache::deleteAll();
    EXPECT_TRUE(ImageCache::get(QStringLiteral("memory")));
    EXPECT_TRUE(files().isEmpty());

    ImageCache::put(image(qRgb(9, 9, 9)), QStringLiteral("corrupt"));
    // The intact copy in memory has to go first, or the read would never reach the damaged file.
    ImageCache::shared().removeAllObjects();
    QFile file(*ImageCache::filePath(QStringLiteral("corrupt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    EXPECT_EQ(ImageCache::get(QStringLiteral("corrupt")), nullptr);
}

// A downloaded photo is shown the way its orientation tag says, as the phone's own image decoding does: the
// picture is turned and mirrored upright once, when it is decoded, so the copy on disk is upright as well.
TEST(CacheableImage, PhotosAreDecodedUpright)
{
    // One orientation tag with the size and the two opposite corner colours expected after
    // decoding. Two diagonal corners and the size are enough to tell all eight orientations apart.
    struct Case {
        int orientation;
        QSize size;
        QColor topLeft;
        QColor bottomRight;
    };
    // Tag 1 leaves the picture as stored: red top left, green top right, blue bottom left, yellow
    // bottom right, 48 by 32. Tag 6 turns it a quarter clockwise, so blue comes to the top left,
    // green to the bottom right, and the size becomes 32 by 48.
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    const Case cases[] = {
        {1, {48, 32}, red, yellow}, {2, {48, 32}, green, blue}, {3, {48, 32}, yellow, red}, {4, {48, 32}, blue, green},
        {5, {32, 48}, red, yellow}, {6, {32, 48}, blue, green}, {7, {32, 48}, yellow, red}, {8, {32, 48}, green, blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        const auto image = CacheableImage::fromData(TestPhotos::jpegWithOrientation(c.orientation));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->size(), c.size);
        // Samples lie two pixels in from the corners and are compared with a tolerance, because
        // JPEG compression changes colours slightly.
        EXPECT_TRUE(TestPhotos::near(image->pixelColor(2, 2), c.topLeft))
            << image->pixelColor(2, 2).name().toStdString();
        EXPECT_TRUE(TestPhotos::near(image->pixelColor(c.size.width() - 3, c.size.height() - 3), c.bottomRight));
    }
}

// Large pictures are bounded by their bytes, not only by their number.
TEST(MemoryCache, CostLimitDropsTheLeastRecentlyUsedAndKeepsTheNewest)
{
    // The cost of an entry is its text length and the cost limit is 10. Two texts of 4 make 8 and
    // fit; the third makes 12, so one must go.
    MemoryCache<QString> cache(QStringLiteral("texts"), 100, 10, [](const QString &text) { return text.size(); });
    cache.setObject(std::make_shared<QString>("aaaa"), QStringLiteral("a"));
    cache.setObject(std::make_shared<QString>("bbbb"), QStringLiteral("b"));
    ASSERT_TRUE(cache.object(QStringLiteral("a"))); // b is now the least recently used
    cache.setObject(std::make_shared<QString>("cccc"), QStringLiteral("c"));
    EXPECT_EQ(cache.object(QStringLiteral("b")), nullptr);
    EXPECT_TRUE(cache.object(QStringLiteral("a")));
    EXPECT_EQ(cache.count(), 2u);

    // Replacing an entry counts its new cost only; one entry over the limit alone stays.
    cache.setObject(std::make_shared<QString>("aa"), QStringLiteral("a"));
    EXPECT_EQ(cache.count(), 2u);
    // A cost of 20 exceeds the limit by itself: the other entries are dropped, but the newest is
    // kept.
    cache.setObject(std::make_shared<QString>(QString(20, QLatin1Char('z'))), QStringLiteral("z"));
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.object(QStringLiteral("z")));
    // Removal must also take the 20 off the total. If it were still counted, the next two puts
    // could not both stay.
    cache.removeObject(QStringLiteral("z"));
    cache.setObject(std::make_shared<QString>("aaaa"), QStringLiteral("a"));
    cache.setObject(std::make_shared<QString>("bbbb"), QStringLiteral("b"));
    EXPECT_EQ(cache.count(), 2u);
}

// A minimal cache type: it supplies a name and the shared instance, and takes put, get and
// deleteAll from the base, which receives the type itself as a template argument.
struct PaletteLikeCache : MemoryCacheable<PaletteLikeCache, QString> {
    static constexpr const char *typeName = "PaletteLikeCache";
    static MemoryCache<QString> &shared()
    {
        // Created on the first call and kept, so each later call reaches the same entries.
        static const auto cache = PaletteLikeCache::cache();
        return *cache;
    }
};

// The value is stored under the empty text and read with no key at all: both name one entry.
// ImageCache differs, as it finds nothing without a key.
TEST(MemoryCacheable, MissingKeyIsTheEmptyText)
{
    PaletteLikeCache::put(std::make_shared<QString>("value"), QString());
    ASSERT_TRUE(PaletteLikeCache::get(std::optional<QString>()));
    EXPECT_EQ(*PaletteLikeCache::get(std::optional<QString>()), "value");
    EXPECT_EQ(PaletteLikeCache::shared().name(), "PaletteLikeCache");
    PaletteLikeCache::deleteAll();
    EXPECT_EQ(PaletteLikeCache::get(QString()), nullptr);
}

} // namespace
