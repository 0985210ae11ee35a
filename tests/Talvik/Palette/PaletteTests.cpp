/*
 * Runs fixture images through the whole palette path and compares the outcome with pinned numbers:
 * an image becomes a configuration, is scaled to at most 192 pixels on its longer side, is reduced
 * to counted swatches, and a generator picks six target colours from them. Further tests take that
 * path apart: scaling alone, ready-made swatches that skip the image, and missing inputs. The rest
 * covers caching and callbacks. Tests of Palette::from share one process-wide cache and must empty
 * it around each test, while the cache's own rules are mostly tested on local instances. Callbacks
 * arrive through the main queue, so tests wait with waitUntil before they read results.
 */
#include "Talvik/Palette/ColorCutQuantizer.h"
#include "Talvik/Palette/DefaultPaletteGenerator.h"
#include "Talvik/Palette/ImageExt.h"
#include "Talvik/Palette/Palette.h"
#include "Talvik/Palette/PaletteCache.h"
#include "Talvik/Palette/PaletteConfiguration.h"
#include "tests/Talvik/Palette/PaletteFixtures.h"
#include "tests/support/Waiting.h"

#include "Platform/Foundation/Dispatch.h"
#include "tests/Talvik/Palette/Swatches.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>

using namespace Talvik;

namespace {

// Flattens the six target swatches into strings, so that one comparison covers them all and a
// failure prints readable colours.
std::array<std::string, 6> targets(const Palette &palette)
{
    // The order is part of the contract with the golden cases: vibrant, light vibrant, dark
    // vibrant, muted, light muted, dark muted. A "-" in a case stands at the place of a target
    // that got no swatch.
    return {describe(palette.vibrantSwatch()),     describe(palette.lightVibrantSwatch()),
            describe(palette.darkVibrantSwatch()), describe(palette.mutedSwatch()),
            describe(palette.lightMutedSwatch()),  describe(palette.darkMutedSwatch())};
}

// Pinned from this implementation after checking them against an independent reading of the rules: the
// histogram, the box cuts with their heap order, the rounding and the target scores.
struct GoldenCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char *name;
    // A function and not an image, so that the picture is drawn when its test runs and not while
    // the cases are registered during static initialization.
    std::function<QImage()> image;
    // Size in pixels after scaling to 192. It equals the drawn size when the longer side is within
    // that limit, as with 40 x 30.
    QSize scaledSize;
    // Red, green, blue, alpha and pixel count, in the order the quantizer returns them; the
    // comparison is sensitive to that order. The counts refer to the scaled image and may add up
    // to less than its pixels, because some colours are left out.
    std::vector<SwatchValues> swatches;
    // In the order of targets(). A count of 0 marks a colour derived from another target and not
    // found in the picture: in FlatColour, 17,69,115 has the hue of the vibrant 30,120,200 but a
    // lightness of about 0.26 instead of 0.45.
    std::array<std::string, 6> targets;
};

class Golden : public ::testing::TestWithParam<GoldenCase> { };

// Checks size, swatches and targets separately, so a failure shows whether scaling, quantizing or
// target selection changed.
TEST_P(Golden, PaletteOfFixture)
{
    const auto &c = GetParam();
    const auto configuration = PaletteConfiguration::fromImage(Platform::Image(c.image()));
    ASSERT_TRUE(configuration);
    // Called here just to check the size. Palette::make below receives the unscaled configuration
    // and does its own scaling.
    const auto scaled = PaletteConfiguration::scaleDown(*configuration->bitmap, 192);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelSize(), c.scaledSize);

    const auto palette = Palette::make(configuration);
    ASSERT_TRUE(palette);
    EXPECT_EQ(values(palette->swatches()), c.swatches);
    EXPECT_EQ(targets(*palette), c.targets);
}

// The counts can be traced to the drawing. TwoColours has 20 of 50 columns in red over 40 rows,
// giving 800 and 1200. In Transparency, rows 16 to 23 are the stripe, which leaves 40 green rows,
// and each of the 64 columns has its own alpha: a swatch of 40 is one column, 1160 is 29 columns
// merged, and the remaining 21 columns are the nearly clear ones left out.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Golden,
    ::testing::Values(
        GoldenCase{"FlatColour",
                   [] { return PaletteFixtures::flat(40, 30, qRgb(30, 120, 200)); },
                   {40, 30},
                   {{30, 120, 200, 255, 1200}},
                   {"30,120,200 x1200", "-", "17,69,115 x0", "-", "-", "-"}},
        GoldenCase{"TwoColours",
                   [] { return PaletteFixtures::twoColours(50, 40, 20, qRgb(200, 40, 40), qRgb(40, 60, 160)); },
                   {50, 40},
                   {{40, 60, 160, 255, 1200}, {200, 40, 40, 255, 800}},
                   {"200,40,40 x800", "-", "40,60,160 x1200", "-", "-", "-"}},
        // 256 x 64 is drawn at 192 x 48 first.
        GoldenCase{"Gradient",
                   [] { return PaletteFixtures::gradient(256, 64); },
                   {192, 48},
                   {{31, 90, 33, 255, 626},
                    {159, 90, 158, 255, 577},
                    {31, 90, 158, 255, 577},
                    {93, 90, 28, 255, 534},
                    {95, 90, 159, 255, 576},
                    {223, 90, 159, 255, 576},
                    {31, 90, 97, 255, 528},
                    {159, 90, 223, 255, 575},
                    {31, 90, 223, 255, 575},
                    {95, 90, 223, 255, 575},
                    {223, 90, 223, 255, 575},
                    {92, 90, 98, 255, 482},
                    {160, 90, 101, 255, 447},
                    {223, 90, 97, 255, 526},
                    {159, 90, 8, 255, 171}},
                   {"31,90,223 x575", "223,90,159 x576", "159,90,8 x171", "159,90,158 x577", "-", "92,90,98 x482"}},
        GoldenCase{
            "NoisyPhoto",
            [] { return PaletteFixtures::photoLike(300, 200, 42); },
            {192, 128},
            {{49, 31, 78, 255, 1300},
             {97, 91, 110, 255, 1442},
             {121, 131, 115, 255, 1643},
             {162, 176, 124, 255, 1967},
             {164, 144, 85, 255, 1234},
             {129, 126, 81, 255, 603},
             {171, 178, 153, 255, 797},
             {154, 148, 112, 255, 1614},
             {168, 189, 75, 255, 929},
             {206, 86, 69, 255, 668},
             {129, 167, 124, 255, 1787},
             {156, 146, 147, 255, 437},
             {162, 205, 34, 255, 451},
             {74, 69, 90, 255, 471}},
            {"162,205,34 x451", "-", "49,31,78 x1300", "164,144,85 x1234", "162,176,124 x1967", "74,69,90 x471"}},
        // Small enough to keep its transparency: pixels stay premultiplied, the nearly clear ones count as black,
        // and the translucent red stripe ends in a box whose mean is a skin tone.
        GoldenCase{"Transparency",
                   [] { return PaletteFixtures::withTransparency(64, 48); },
                   {64, 48},
                   {{31, 132, 47, 255, 1160},
                    {12, 51, 18, 255, 40},
                    {8, 33, 12, 255, 40},
                    {8, 35, 12, 255, 40},
                    {6, 25, 9, 255, 40},
                    {10, 41, 14, 255, 40},
                    {6, 27, 10, 255, 40},
                    {7, 30, 11, 255, 40},
                    {5, 22, 8, 255, 40},
                    {13, 54, 19, 255, 40},
                    {11, 49, 17, 255, 40},
                    {10, 43, 15, 255, 40},
                    {9, 38, 13, 255, 40},
                    {13, 57, 20, 255, 40},
                    {11, 46, 16, 255, 40}},
                   {"31,132,47 x1160", "-", "13,57,20 x40", "-", "-", "-"}},
        // Scaled, the same picture is drawn opaque over black.
        GoldenCase{"TransparencyScaled",
                   [] { return PaletteFixtures::withTransparency(300, 100); },
                   {192, 64},
                   {{52, 45, 22, 255, 5451},
                    {31, 132, 46, 255, 4664},
                    {8, 33, 12, 255, 106},
                    {6, 25, 9, 255, 53},
                    {6, 27, 9, 255, 53},
                    {5, 22, 8, 255, 53},
                    {7, 28, 10, 255, 53},
                    {5, 23, 8, 255, 106},
                    {6, 24, 8, 255, 53},
                    {5, 21, 7, 255, 53},
                    {8, 35, 12, 255, 106},
                    {7, 31, 11, 255, 106},
                    {7, 29, 10, 255, 53},
                    {6, 27, 10, 255, 53},
                    {8, 36, 13, 255, 53},
                    {7, 30, 11, 255, 53}},
                   {"31,132,46 x4664", "-", "52,45,22 x5451", "-", "-", "-"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ScaleCase {
    QSize pixels;
    // Scale factor handed to the image along with its pixels. The limit applies to pixels: 200 x
    // 200 at scale 2 is still reduced to 192 x 192.
    qreal scale;
    std::optional<QSize> expected; // absent: the image itself
};

class ScaleDown : public ::testing::TestWithParam<ScaleCase> { };

// Covers both outcomes of scaleDown: the same image handed back, or a new one drawn at the smaller
// size.
TEST_P(ScaleDown, LongerSideBecomes192Pixels)
{
    const auto &c = GetParam();
    const Platform::Image image(PaletteFixtures::flat(c.pixels.width(), c.pixels.height(), qRgb(10, 80, 160)), c.scale);
    const auto scaled = PaletteConfiguration::scaleDown(image, 192);
    ASSERT_TRUE(scaled);
    // Taken when the longer side is already within the limit, which includes exactly 192.
    if (!c.expected) {
        // Unscaled and uncopied.
        EXPECT_EQ(scaled->bitmap().cacheKey(), image.bitmap().cacheKey());
        return;
    }
    EXPECT_EQ(scaled->pixelSize(), *c.expected);
    // The drawn copy has scale 1 even when the source had 2, so its size and its pixel size agree.
    EXPECT_EQ(scaled->scale(), 1.0);
    // These inputs are opaque from the start; the next test covers a source with transparency.
    EXPECT_FALSE(scaled->bitmap().hasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaleDown,
                         ::testing::Values(ScaleCase{{200, 200}, 2, QSize(192, 192)}, ScaleCase{{192, 192}, 2, {}},
                                           ScaleCase{{400, 300}, 1, QSize(192, 144)}, ScaleCase{{150, 100}, 1, {}},
                                           // 192 x 300 / 1000 = 57.6 rounds up; 2.5 x 192 / 1000 = 0.48.
                                           ScaleCase{{1000, 300}, 1, QSize(192, 58)},
                                           ScaleCase{{300, 1000}, 1, QSize(58, 192)}),
                         [](const auto &info) {
                             // Gives names such as 200x200PixelsAtScale2. The cast drops a
                             // fraction of the scale, so two cases of equal size need scales that
                             // differ in their whole part.
                             const ScaleCase &c = info.param;
                             return std::to_string(c.pixels.width()) + "x" + std::to_string(c.pixels.height())
                                    + "PixelsAtScale" + std::to_string(int(c.scale));
                         });

TEST(PaletteScaling, TransparencyIsDrawnOverBlackAndThinImagesHaveNoCopy)
{
    QImage clear(400, 400, QImage::Format_ARGB32);
    // White hidden under zero alpha: if the stored colour leaked through the drawing, the result
    // would not be black.
    clear.fill(qRgba(255, 255, 255, 0));
    const auto scaled = PaletteConfiguration::scaleDown(Platform::Image(clear), 192);
    ASSERT_TRUE(scaled);
    const auto pixels = ImageExt::pixels(*scaled);
    ASSERT_EQ(pixels.size(), 192u * 192u);
    // Opaque black, with full alpha in the top byte. The constant is a positive 64-bit number, so
    // a pixel widened from a signed 32-bit value would be negative and fail here.
    EXPECT_EQ(pixels.front(), 0xff000000LL);

    // The shorter side rounds to 0: nothing to draw, so the palette has no swatches and answers with defaults.
    const Platform::Image thin(PaletteFixtures::flat(1000, 2, qRgb(10, 80, 160)));
    // 2 x 192 / 1000 = 0.384, which rounds to 0.
    EXPECT_FALSE(PaletteConfiguration::scaleDown(thin, 192));
    // The configuration itself is present, so a palette is still made; an absent scaled image is
    // not treated like an absent configuration.
    const auto palette = Palette::make(PaletteConfiguration::fromImage(thin));
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->swatches().empty());
    EXPECT_EQ(palette->vibrantColor(), QColor(255, 255, 255));
}

// A missing part gives a null palette or an absent configuration, not a palette full of defaults.
TEST(PaletteMaking, NeedsItsParts)
{
    // The typed empty optionals here and below select the overload to be tested.
    EXPECT_FALSE(Palette::make(std::optional<PaletteConfiguration>()));
    EXPECT_FALSE(Palette::make(std::optional<PaletteSwatches>(), std::make_shared<DefaultPaletteGenerator>()));
    // An empty swatch list counts as present, so it is the null generator that makes this call
    // fail.
    EXPECT_FALSE(Palette::make(std::optional<PaletteSwatches>(PaletteSwatches{}), nullptr));
    EXPECT_FALSE(PaletteConfiguration::fromImage(std::nullopt));
}

TEST(PaletteMaking, ReadyMadeSwatchesGoStraightToTheGenerator)
{
    // Far more colours than a quantizer keeps, and near-white ones it would leave out: all must arrive unchanged.
    PaletteSwatches swatches;
    // Blue runs from 240 to 249 twice, so the list holds each near-white colour two times, with
    // counts from 1 to 20. Merging duplicates would shorten it and break the equality below.
    for (int i = 0; i < 20; ++i)
        swatches.push_back(PaletteSwatch::make(std::optional<RGBColor>(RGBColor(250, 250, 240 + i % 10, 255)), i + 1));
    // The one saturated colour. It must win the vibrant target although its count of 3 is below
    // that of most near-white swatches.
    swatches.push_back(PaletteSwatch::make(std::optional<RGBColor>(RGBColor(40, 40, 200, 255)), std::int64_t(3)));
    const PaletteConfiguration configuration(swatches);
    // The generator comes back with its choice already made: its vibrant swatch is read below
    // without another call.
    const auto [generated, generator] = configuration.generate();
    EXPECT_EQ(generated, swatches);
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->vibrantSwatch(), swatches.back());

    const auto palette = Palette::make(configuration);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->vibrantColor(), QColor(40, 40, 200));
    EXPECT_EQ(palette->mutedSwatch(), nullptr);
    // Without a swatch for the target the answer is white, unless the caller passes a fallback of
    // its own, as on the next line.
    EXPECT_EQ(palette->mutedColor(), QColor(255, 255, 255));
    EXPECT_EQ(palette->mutedColor(QColor(1, 2, 3)), QColor(1, 2, 3));
    // The saturated swatch already serves as vibrant, so the dark vibrant one has to be derived
    // from it, as in the FlatColour case.
    EXPECT_EQ(palette->darkVibrantColor(), palette->darkVibrantSwatch()->color);
}

// Palette::from stores into the shared cache, so it is emptied before and after each test. The
// expected counts of 0 and the first requests that must miss depend on this.
class PaletteFrom : public ::testing::Test {
protected:
    void SetUp() override { PaletteCache::deleteAll(); }
    void TearDown() override { PaletteCache::deleteAll(); }

    // Two images with clearly different vibrant colours, so a palette reveals which of them it was
    // computed from.
    const Platform::Image red{PaletteFixtures::flat(20, 20, qRgb(220, 10, 10))};
    const Platform::Image blue{PaletteFixtures::flat(20, 20, qRgb(10, 10, 220))};
};

// An image, a key and a size name are all required; leaving out one of them yields a null palette
// and false.
TEST_F(PaletteFrom, AbsentArgumentsGiveNothingAndCacheNothing)
{
    EXPECT_EQ(Palette::from(std::nullopt, QStringLiteral("k"), QStringLiteral("192s.jpg")),
              std::make_pair(std::shared_ptr<Palette>(), false));
    EXPECT_EQ(Palette::from(red, std::nullopt, QStringLiteral("192s.jpg")).first, nullptr);
    EXPECT_EQ(Palette::from(red, QStringLiteral("k"), std::nullopt).first, nullptr);
    EXPECT_EQ(PaletteCache::shared().count(), 0u);

    std::vector<std::pair<std::shared_ptr<Palette>, bool>> results;
    // The callback form still answers when an argument is absent, so a caller is not left waiting
    // for a result.
    Palette::from(red, std::nullopt, QStringLiteral("192s.jpg"),
                  [&](std::shared_ptr<Palette> p, bool fromCache) { results.emplace_back(p, fromCache); });
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results.front(), std::make_pair(std::shared_ptr<Palette>(), false));
    EXPECT_EQ(PaletteCache::shared().count(), 0u);
}

TEST_F(PaletteFrom, SecondRequestComesFromTheCacheWhateverTheImage)
{
    const auto [first, firstFromCache] = Palette::from(red, QStringLiteral("abc"), QStringLiteral("192s.jpg"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(firstFromCache);
    // Pins the format of the cache key: the prefix palette_, the photo's key, an underscore and
    // the size name.
    EXPECT_EQ(PaletteCache::get(QStringLiteral("palette_abc_192s.jpg")), first);

    // The blue image is ignored because the key is already present: a hit depends on the names and
    // not on the pixels.
    const auto [second, secondFromCache] = Palette::from(blue, QStringLiteral("abc"), QStringLiteral("192s.jpg"));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(secondFromCache);

    // Another rendition of the same photo is another entry.
    const auto [other, otherFromCache] = Palette::from(blue, QStringLiteral("abc"), QStringLiteral("128s.jpg"));
    EXPECT_NE(other, first);
    EXPECT_FALSE(otherFromCache);
    // Blue proves that this palette was computed from the image passed now and not taken from the
    // red entry.
    EXPECT_EQ(other->vibrantColor(), QColor(10, 10, 220));
}

TEST_F(PaletteFrom, CallsBackOnTheMainQueueLater)
{
    // Still false while the first request is being made, so a callback run from inside that call
    // would set calledBeforeReturn.
    bool returned = false;
    bool calledBeforeReturn = false;
    std::vector<std::pair<std::shared_ptr<Palette>, bool>> results;
    std::vector<bool> onMainThread;
    // Captures the test's locals by reference and appends without a lock, which works because the
    // callbacks come on the main thread while the test waits for them.
    const auto record = [&](std::shared_ptr<Palette> palette, bool fromCache) {
        calledBeforeReturn = calledBeforeReturn || !returned;
        onMainThread.push_back(Platform::MainDispatch::isMainThread());
        results.emplace_back(std::move(palette), fromCache);
    };
    Palette::from(red, QStringLiteral("async"), QStringLiteral("192s.jpg"), record);
    returned = true;
    ASSERT_TRUE(waitUntil([&] { return results.size() == 1; }));
    ASSERT_TRUE(results[0].first);
    EXPECT_FALSE(results[0].second);
    EXPECT_EQ(results[0].first->vibrantColor(), QColor(220, 10, 10));

    Palette::from(blue, QStringLiteral("async"), QStringLiteral("192s.jpg"), record);
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    // The same palette object as before, flagged as cached, although the second request passed the
    // blue image.
    EXPECT_EQ(results[1], std::make_pair(results[0].first, true));
    EXPECT_FALSE(calledBeforeReturn);
    EXPECT_EQ(onMainThread, (std::vector<bool>{true, true}));
}

// With an empty callback there is nothing to signal completion, so the test polls the cache for
// the entry.
TEST_F(PaletteFrom, WithoutCallbackThePaletteIsStillCached)
{
    Palette::from(red, QStringLiteral("quiet"), QStringLiteral("128s.jpg"), {});
    EXPECT_TRUE(waitUntil([] { return PaletteCache::get(QStringLiteral("palette_quiet_128s.jpg")) != nullptr; }));
}

TEST_F(PaletteFrom, OverlappingRequestsForOneKeyComputeOnce)
{
    // Many requests for one photo at once, as a contacts list scrolling in: every caller gets the same palette.
    constexpr int requests = 8;
    std::vector<std::pair<std::shared_ptr<Palette>, bool>> results;
    // Larger than 192 pixels and full of grain, so there is scaling and cutting to do while
    // further requests arrive.
    const Platform::Image photo(PaletteFixtures::photoLike(600, 400, 3));
    for (int i = 0; i < requests; ++i)
        Palette::from(
            photo, QStringLiteral("crowd"), QStringLiteral("192s.jpg"),
            [&](std::shared_ptr<Palette> palette, bool fromCache) { results.emplace_back(palette, fromCache); });
    ASSERT_TRUE(waitUntil([&] { return results.size() == requests; }));
    // Compares pointers: separate computations would give equal colours in different objects and
    // fail. The flag is not checked, since it depends on how the requests overlap.
    for (const auto &[palette, fromCache] : results)
        EXPECT_EQ(palette, results.front().first);
}

// Two threads ask for one key while the first is held inside its computation; the second must take
// that result and not start its own.
TEST(PaletteCacheTest, WaitsForAComputationUnderWay)
{
    PaletteMemoryCache cache;
    std::atomic<int> computations{0};
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    const auto palette =
        Palette::make(std::optional<PaletteSwatches>(PaletteSwatches{}), std::make_shared<DefaultPaletteGenerator>());
    // Announces that it has begun and then blocks until released, which keeps the computation
    // under way for as long as the test needs.
    const auto slowCompute = [&] {
        ++computations;
        started = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return palette;
    };

    // Each pair is written by one thread and read after both joins, so neither needs a lock.
    std::pair<std::shared_ptr<Palette>, bool> first, second;
    std::thread a([&] { first = cache.getOrCompute(QStringLiteral("k"), slowCompute); });
    // Starting b before a is inside the computation would leave open which of them computes, and
    // the expected false for a could fail.
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread b([&] { second = cache.getOrCompute(QStringLiteral("k"), slowCompute); });
    // Gives b time to reach the cache while a is still blocked. If b comes later it finds the
    // finished entry, and the checks below hold all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
    a.join();
    b.join();

    EXPECT_EQ(computations, 1);
    EXPECT_EQ(first, std::make_pair(palette, false));
    // Just the palette is compared; whether a caller that waited is told the result came from the
    // cache is left open.
    EXPECT_EQ(second.first, palette);
    EXPECT_EQ(cache.object(QStringLiteral("k")), palette);
}

// A null result must leave no trace, so that a later request gets another chance; the counter
// shows that the second call really computed.
TEST(PaletteCacheTest, AbsentResultIsNotCachedAndIsComputedAgain)
{
    PaletteMemoryCache cache;
    int computations = 0;
    const auto nothing = [&] {
        ++computations;
        return std::shared_ptr<Palette>();
    };
    EXPECT_EQ(cache.getOrCompute(QStringLiteral("k"), nothing).first, nullptr);
    EXPECT_EQ(cache.getOrCompute(QStringLiteral("k"), nothing).first, nullptr);
    EXPECT_EQ(computations, 2);
    EXPECT_EQ(cache.count(), 0u);
    // This test has no fixture to empty the shared cache, so it does so itself before counting.
    PaletteCache::deleteAll();
    PaletteCache::put(nullptr, QStringLiteral("k"));
    EXPECT_EQ(PaletteCache::shared().count(), 0u);
}

TEST(PaletteCacheTest, BoundedLeastRecentlyUsedGoesFirst)
{
    // Room for three entries, so the fourth key stored below must push one out.
    PaletteMemoryCache cache(3);
    std::vector<std::shared_ptr<Palette>> palettes;
    // Four separate objects with the same empty content; the checks tell them apart by pointer.
    for (int i = 0; i < 4; ++i)
        palettes.push_back(Palette::make(std::optional<PaletteSwatches>(PaletteSwatches{}),
                                         std::make_shared<DefaultPaletteGenerator>()));
    cache.setObject(palettes[0], QStringLiteral("a"));
    cache.setObject(palettes[1], QStringLiteral("b"));
    cache.setObject(palettes[2], QStringLiteral("c"));
    EXPECT_EQ(cache.object(QStringLiteral("a")), palettes[0]); // a is now the most recent
    cache.setObject(palettes[3], QStringLiteral("d"));
    EXPECT_EQ(cache.count(), 3u);
    // After a, b and c were stored and a was looked up, b was the one unused for longest, so
    // storing d removed it.
    EXPECT_EQ(cache.object(QStringLiteral("b")), nullptr);
    EXPECT_EQ(cache.object(QStringLiteral("a")), palettes[0]);
    EXPECT_EQ(cache.object(QStringLiteral("d")), palettes[3]);

    // Storing under a present key replaces it.
    cache.setObject(palettes[1], QStringLiteral("a"));
    // Replacing must neither add an entry nor push another out, so the count stays at 3.
    EXPECT_EQ(cache.object(QStringLiteral("a")), palettes[1]);
    EXPECT_EQ(cache.count(), 3u);
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0u);
}

TEST(PaletteGenerateWith, CallsBackOnTheMainQueue)
{
    std::vector<std::shared_ptr<Palette>> results;
    PaletteSwatches swatches{PaletteSwatch::make(std::optional<RGBColor>(RGBColor(255, 0, 0, 255)), std::int64_t(4))};
    Palette::generateWith(PaletteConfiguration(swatches), [&](std::shared_ptr<Palette> p) { results.push_back(p); });
    // An absent configuration also leads to a callback, with a null palette.
    Palette::generateWith(std::nullopt, [&](std::shared_ptr<Palette> p) { results.push_back(p); });
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    // The two results may arrive in either order, so the test takes whichever is not null.
    const auto made = results[0] ? results[0] : results[1];
    ASSERT_TRUE(made);
    EXPECT_EQ(made->vibrantColor(), QColor(255, 0, 0));
    // Together with the check on made, this means that exactly one of the two requests produced a
    // palette.
    EXPECT_TRUE(!results[0] || !results[1]);
}

} // namespace
