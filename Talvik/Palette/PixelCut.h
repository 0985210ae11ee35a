#pragma once

#include "Talvik/Palette/PaletteSwatch.h"

class QImage;

namespace Talvik::PixelCut {

// How the pixel passes run: with the processor's 256-bit vector instructions where it has them, or portable code.
// Both give the same swatches; choosing one is for tests and benchmarks.
enum class Kernels { automatic, portable, vectorized };
bool hasVectorKernels();

// The median cut of ColorCutQuantizer worked straight on the pixels of a premultiplied bitmap (0xAARRGGBB values,
// Format_RGB32 or Format_ARGB32_Premultiplied), without building a histogram first: a box holds pixels instead of
// distinct colours, a colour moves with all its pixels, and a box of one colour is one whose pixels are all alike.
// The swatches are those of ColorCutQuantizer(ColorHistogram(pixels), maxColors), in the same order.
PaletteSwatches quantize(const QImage &premultiplied, int maxColors, Kernels kernels = Kernels::automatic);

} // namespace Talvik::PixelCut
