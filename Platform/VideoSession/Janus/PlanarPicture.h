#pragma once

#include "Platform/VideoSession/VideoPicture.h"

#include <memory>

namespace Platform {

// A picture in planar 4:2:0 (I420): brightness at full size, the two colour planes at half size both ways.
class PlanarPicture final : public VideoPicture {
public:
    // The planes at `size` (at least 1x1), their content undefined.
    explicit PlanarPicture(QSize size);
    PlanarPicture(const PlanarPicture &) = delete;
    PlanarPicture &operator=(const PlanarPicture &) = delete;

    QSize size() const override { return pictureSize; }
    // An odd edge takes the colour sample it shares with its neighbour, as the whole picture's conversion does.
    void writeColours(QRect part, std::uint8_t *into, qsizetype bytesPerLine) const override;

    // Planes 0 (brightness), 1 (U) and 2 (V), rows `stride(index)` bytes apart.
    std::uint8_t *plane(int index) { return pixels.get() + offsets[index]; }
    const std::uint8_t *plane(int index) const { return pixels.get() + offsets[index]; }
    int stride(int index) const { return strides[index]; }

private:
    struct Free {
        void operator()(std::uint8_t *data) const;
    };

    QSize pictureSize;
    std::unique_ptr<std::uint8_t, Free> pixels;
    int strides[3] = {};
    std::size_t offsets[3] = {};
};

} // namespace Platform
