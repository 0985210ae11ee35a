#pragma once

#include "Talvik/Palette/PaletteSwatch.h"

class QImage;

namespace Talvik::PixelCut {

// How the pixel passes run: with the widest vector instructions the processor has (AVX-512, AVX2), or portable
// code. All give the same swatches; choosing one is for tests and benchmarks, and one the processor lacks falls
// back to the portable code.
enum class Kernels { automatic, portable, avx2, avx512 };
bool processorHas(Kernels kernels);

// The median cut of ColorCutQuantizer worked straight on the pixels of a premultiplied bitmap (0xAARRGGBB values,
// Format_RGB32 or Format_ARGB32_Premultiplied), without building a histogram first: a box holds pixels instead of
// distinct colours, a colour moves with all its pixels, and a box of one colour is one whose pixels are all alike.
// The swatches are those of ColorCutQuantizer(ColorHistogram(pixels), maxColors), in the same order.
PaletteSwatches quantize(const QImage &premultiplied, int maxColors, Kernels kernels = Kernels::automatic);

} // namespace Talvik::PixelCut
