#pragma once

#include <cstdint>
#include <vector>

namespace Platform {
class Image;
}

namespace Talvik::ImageExt {

// One packed premultiplied colour per pixel of the bitmap at its own pixel size, column by column (all of
// column 0 top to bottom, then column 1, ...). Empty for an image without a bitmap.
std::vector<std::int64_t> pixels(const Platform::Image &image);

} // namespace Talvik::ImageExt
