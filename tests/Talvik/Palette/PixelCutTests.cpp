#include "Talvik/Palette/ColorCutQuantizer.h"
#include "Talvik/Palette/ColorHistogram.h"
#include "Talvik/Palette/HexColor.h"
#include "Talvik/Palette/ImageExt.h"
#include "Talvik/Palette/PixelCut.h"
#include "Talvik/Palette/PixelCutKernels.h"
#include "tests/Talvik/Palette/PaletteFixtures.h"

#include "Platform/Media/Image.h"
#include "tests/Talvik/Palette/Swatches.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace Talvik;

namespace {

// Pixels drawn from a few channel values, so that boxes cut through many equal values and many pixels share a
// colour; some at a second alpha.
QImage fewLevels(int width, int height, std::uint64_t seed, bool translucent)
{
    PaletteFixtures::SeededRandom random(seed);
    const int levels[] = {0, 40, 41, 90, 128, 129, 200, 230};
    QImage image(width, height, translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = translucent && random.below(3) == 0 ? 240 : 255;
            const auto level = [&] { return levels[random.below(8)] * alpha / 255; };
            line[x] = qRgba(level(), level(), level(), alpha);
        }
    }
    return image;
}

// Skin tones around the red I-line, with the colours whose hue or saturation lies exactly on a bound among them.
QImage nearTheRedILine(int width, int height, std::uint64_t seed)
{
    PaletteFixtures::SeededRandom random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int red = 60 + random.below(190);
            const int blue = random.below(red - 10);
            const int green = blue + random.below(red - blue + 1);
            line[x] = qRgb(red, green, blue);
        }
    }
    // Hue exactly 10 and 37 degrees, and saturation exactly 0.82.
    const QRgb onBounds[] = {qRgb(106, 101, 100), qRgb(160, 137, 100), qRgb(91, 39, 9), qRgb(182, 70, 18)};
    for (std::size_t i = 0; i < std::size(onBounds); ++i)
        reinterpret_cast<QRgb *>(image.scanLine(0))[i * 3] = onBounds[i];
    return image;
}

// The colours of an image that differ only in alpha: every box has volume 1 and the cutting stops early.
QImage alphasOnly()
{
    QImage image(17, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 17; ++x)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgba(0, 0, x + 1, x + 1);
    return image;
}

struct ImageCase {
    const char *name;
    std::function<QImage()> image;
};

const ImageCase images[] = {
    {"Photo", [] { return PaletteFixtures::photoLike(192, 144, 20261213); }},
    {"OddSizedPhoto", [] { return PaletteFixtures::photoLike(37, 23, 5); }},
    {"Gradient", [] { return PaletteFixtures::gradient(192, 48); }},
    {"Transparency", [] { return PaletteFixtures::withTransparency(64, 48); }},
    {"FewLevels", [] { return fewLevels(101, 67, 3, false); }},
    {"FewLevelsTranslucent", [] { return fewLevels(64, 64, 4, true); }},
    {"NearTheRedILine", [] { return nearTheRedILine(120, 90, 6); }},
    {"AlphasOnly", alphasOnly},
    {"TwoColours", [] { return PaletteFixtures::twoColours(50, 40, 20, qRgb(200, 40, 40), qRgb(40, 60, 160)); }},
    {"Empty", [] { return QImage(); }},
};

std::string name(PixelCut::Kernels kernels)
{
    switch (kernels) {
    case PixelCut::Kernels::automatic:
        return "Automatic";
    case PixelCut::Kernels::portable:
        return "Portable";
    case PixelCut::Kernels::avx2:
        return "Avx2";
    case PixelCut::Kernels::avx512:
        return "Avx512";
    }
    return {};
}

class PixelCutTest : public ::testing::TestWithParam<PixelCut::Kernels> {
protected:
    void SetUp() override
    {
        if (!PixelCut::processorHas(GetParam()))
            GTEST_SKIP() << "this processor lacks the instructions of these passes (" << name(GetParam())
                         << "): they are not tested here";
    }
};

// The cut on pixels against the cut on the histogram of the same pixels, swatch by swatch and in order, for the
// palette's 16 colours and for counts that stop the cutting early or never start it.
TEST_P(PixelCutTest, GivesTheSwatchesOfTheHistogramCut)
{
    for (const ImageCase &c : images) {
        const Platform::Image image(c.image());
        const QImage bitmap = image.premultipliedBitmap();
        for (int maxColors : {0, 1, 2, 3, 7, 16, 40}) {
            const auto expected =
                values(ColorCutQuantizer(ColorHistogram(ImageExt::pixels(image)), maxColors).quantizedColors());
            EXPECT_EQ(values(PixelCut::quantize(bitmap, maxColors, GetParam())), expected)
                << c.name << ", " << maxColors << " colours";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PixelCutTest,
                         ::testing::Values(PixelCut::Kernels::portable, PixelCut::Kernels::avx2,
                                           PixelCut::Kernels::avx512),
                         [](const auto &info) { return name(info.param); });

// The vectorized ignore test (AVX-512 uses the same) against the portable one, which the quantizer's tests hold to the colour conversion, on
// every colour.
TEST(PixelCutKernels, VectorizedIgnoreTestOfEveryColour)
{
    if (!PixelCut::avx2Kernels())
        GTEST_SKIP() << "this processor has no AVX2: the vectorized ignore test is not tested here";
    std::vector<std::uint32_t> colors(1 << 16);
    std::vector<std::uint32_t> kept(colors.size() + 8);
    std::vector<std::uint32_t> expected(colors.size() + 8);
    // One red value at a time, at an alpha the test does not look at.
    for (std::uint32_t red = 0; red < 256; ++red) {
        for (std::uint32_t i = 0; i < colors.size(); ++i)
            colors[i] = 0x80000000u | red << 16 | i;
        const std::uint32_t *first = colors.data();
        const std::uint32_t *last = first + colors.size();
        PixelCut::Bounds bounds, expectedBounds;
        const std::size_t count = PixelCut::avx2Kernels()->keepUnignored(first, last, kept.data(), bounds);
        const std::size_t expectedCount =
            PixelCut::portableKernels().keepUnignored(first, last, expected.data(), expectedBounds);
        EXPECT_EQ(bounds.min, expectedBounds.min);
        EXPECT_EQ(bounds.max, expectedBounds.max);
        ASSERT_EQ(std::vector<std::uint32_t>(kept.begin(), kept.begin() + std::ptrdiff_t(count)),
                  std::vector<std::uint32_t>(expected.begin(), expected.begin() + std::ptrdiff_t(expectedCount)))
            << "red " << red;
    }
}

} // namespace
