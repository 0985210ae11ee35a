// The palette's steps on a decoded 12-megapixel photo-like image and on the 192-pixel copy the palette analyses:
// scaling, pixels with their histogram, quantization and swatch selection, alone and together. The palette itself cuts
// straight from the pixels (PaletteCutPixels192); the histogram steps are the reference that cut is held to.
// tools/palette-vs-node-vibrant times the whole palette of the 192-pixel copy beside node-vibrant.
#include "Platform/Media/Image.h"
#include "Talvik/Palette/ColorCutQuantizer.h"
#include "Talvik/Palette/ColorHistogram.h"
#include "Talvik/Palette/DefaultPaletteGenerator.h"
#include "Talvik/Palette/ImageExt.h"
#include "Talvik/Palette/Palette.h"
#include "Talvik/Palette/PaletteConfiguration.h"
#include "Talvik/Palette/PixelCut.h"
#include "tests/Talvik/Palette/PaletteFixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdlib>

using namespace Talvik;

namespace {

constexpr double maxDimension = 192;

// 4000 x 3000, made once for every benchmark.
const Platform::Image &photo()
{
    static const Platform::Image image(PaletteFixtures::photoLike(4000, 3000, 20261213));
    return image;
}

// 192 x 144.
const Platform::Image &scaledPhoto()
{
    static const Platform::Image image = *PaletteConfiguration::scaleDown(photo(), maxDimension);
    return image;
}

// With TALVIK_PALETTE_RAW set, the 192-pixel image is written there once as red, green, blue, alpha bytes, with its
// size beside it in a JSON file, so that another library can be timed on the very same pixels
// (tools/palette-vs-node-vibrant).
void writeRawPixelsOnce()
{
    static const bool written = [] {
        const QString path = qEnvironmentVariable("TALVIK_PALETTE_RAW");
        if (path.isEmpty())
            return false;
        const QImage bitmap = scaledPhoto().premultipliedBitmap();
        QByteArray bytes;
        bytes.reserve(qsizetype(bitmap.width()) * bitmap.height() * 4);
        for (int y = 0; y < bitmap.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
            for (int x = 0; x < bitmap.width(); ++x) {
                const char rgba[] = {char(qRed(line[x])), char(qGreen(line[x])), char(qBlue(line[x])),
                                     char(qAlpha(line[x]))};
                bytes.append(rgba, 4);
            }
        }
        QFile raw(path);
        QFile header(path + QStringLiteral(".json"));
        if (!raw.open(QIODevice::WriteOnly) || raw.write(bytes) != bytes.size() || !header.open(QIODevice::WriteOnly))
            std::abort();
        header.write(
            QStringLiteral("{\"width\": %1, \"height\": %2}\n").arg(bitmap.width()).arg(bitmap.height()).toUtf8());
        return true;
    }();
    (void)written;
}

const ColorHistogram &photoHistogram()
{
    static const ColorHistogram histogram(ImageExt::pixels(photo()));
    return histogram;
}

const ColorHistogram &scaledHistogram()
{
    static const ColorHistogram histogram(ImageExt::pixels(scaledPhoto()));
    return histogram;
}

// Fresh swatches each time: a swatch keeps its HSL form once read, and the selection reads it first.
PaletteSwatches freshCopies(const PaletteSwatches &swatches)
{
    PaletteSwatches copies;
    for (const auto &s : swatches)
        copies.push_back(std::make_shared<PaletteSwatch>(s->rgb, s->population));
    return copies;
}

void PaletteScale12MP(benchmark::State &state)
{
    photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(PaletteConfiguration::scaleDown(photo(), maxDimension));
}

void PalettePixelsHistogram12MP(benchmark::State &state)
{
    photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorHistogram(ImageExt::pixels(photo())));
}

void PalettePixelsHistogram192(benchmark::State &state)
{
    scaledHistogram();
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorHistogram(ImageExt::pixels(scaledPhoto())));
    state.counters["colors"] = scaledHistogram().numberOfColors;
}

// What the palette avoids by scaling first: millions of distinct colours.
void PaletteQuantize12MP(benchmark::State &state)
{
    photoHistogram();
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorCutQuantizer(photoHistogram(), 16));
    state.counters["colors"] = photoHistogram().numberOfColors;
}

void PaletteQuantize192(benchmark::State &state)
{
    scaledHistogram();
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorCutQuantizer(scaledHistogram(), 16));
}

// What the palette runs: the cut straight on the pixels, ignore test included, with and without vector passes.
void PaletteCutPixels192(benchmark::State &state, PixelCut::Kernels kernels)
{
    const QImage bitmap = scaledPhoto().premultipliedBitmap();
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelCut::quantize(bitmap, 16, kernels));
}

void PaletteSelect192(benchmark::State &state)
{
    const PaletteSwatches swatches = ColorCutQuantizer(scaledHistogram(), 16).quantizedColors();
    for (auto _ : state) {
        DefaultPaletteGenerator generator;
        generator.generate(freshCopies(swatches));
        benchmark::DoNotOptimize(generator.vibrantSwatch());
    }
    state.counters["swatches"] = double(swatches.size());
}

void PaletteQuantizeSelect192(benchmark::State &state)
{
    scaledHistogram();
    for (auto _ : state) {
        DefaultPaletteGenerator generator;
        generator.generate(ColorCutQuantizer(scaledHistogram(), 16).quantizedColors());
        benchmark::DoNotOptimize(generator.vibrantSwatch());
    }
}

void PaletteAllSteps192(benchmark::State &state)
{
    writeRawPixelsOnce();
    for (auto _ : state)
        benchmark::DoNotOptimize(Palette::make(PaletteConfiguration::fromImage(scaledPhoto())));
}

void PaletteWholePath12MP(benchmark::State &state)
{
    photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(Palette::make(PaletteConfiguration::fromImage(photo())));
}

} // namespace

// Qt's smooth scaling of a large image works on several threads: wall time is what a caller waits.
BENCHMARK(PaletteScale12MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PalettePixelsHistogram12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PaletteQuantize12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PaletteWholePath12MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PalettePixelsHistogram192)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaletteQuantize192)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaletteCutPixels192, Automatic, PixelCut::Kernels::automatic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaletteCutPixels192, Avx2, PixelCut::Kernels::avx2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaletteCutPixels192, Portable, PixelCut::Kernels::portable)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaletteSelect192)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaletteQuantizeSelect192)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaletteAllSteps192)->Unit(benchmark::kMicrosecond);
