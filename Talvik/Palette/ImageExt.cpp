#include "Talvik/Palette/ImageExt.h"

#include "Platform/Media/Image.h"

#include <QImage>

#include <algorithm>

namespace Talvik::ImageExt {

std::vector<std::int64_t> pixels(const Platform::Image &image)
{
    const QImage bitmap = image.premultipliedBitmap();
    if (bitmap.isNull())
        return {};
    const int width = bitmap.width();
    const int height = bitmap.height();
    std::vector<std::int64_t> result(std::size_t(width) * std::size_t(height));

    // The values are read as numbers, 0xAARRGGBB, whatever the byte order in memory. Walking in square tiles keeps
    // the column-major writes of a large image in cache.
    constexpr int tile = 64;
    for (int y0 = 0; y0 < height; y0 += tile) {
        const int y1 = std::min(height, y0 + tile);
        for (int x0 = 0; x0 < width; x0 += tile) {
            const int x1 = std::min(width, x0 + tile);
            for (int y = y0; y < y1; ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
                for (int x = x0; x < x1; ++x)
                    result[std::size_t(x) * std::size_t(height) + std::size_t(y)] = std::int64_t(line[x]);
            }
        }
    }
    return result;
}

} // namespace Talvik::ImageExt
