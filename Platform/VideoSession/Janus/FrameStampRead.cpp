#include "Platform/VideoSession/Janus/FrameStamp.h"

#include "Platform/VideoSession/VideoPicture.h"

#include <QImage>

// Reading a stamp takes the pictures of the views; writing one (FrameStamp.cpp) needs nothing but the planes, so that
// a GStreamer plugin can carry it.
namespace Platform::FrameStamp {

std::optional<std::uint32_t> read(const QImage &picture)
{
    // A picture shown at another size than it was made at is read at its scale.
    const double scale = picture.width() == pictureWidth ? 1.0 : double(picture.width()) / pictureWidth;
    const auto at = [scale](int coordinate) { return int(coordinate * scale); };
    if (picture.width() < at(left + (guardBits + valueBits) * block) || picture.height() < at(top + block)
        || at(block) < 4)
        return std::nullopt;
    std::uint32_t guardSeen = 0;
    std::uint32_t value = 0;
    for (int index = 0; index < guardBits + valueBits; ++index) {
        // The mean grey of the block's middle half, so that the encoder's ringing at its edges does not count.
        int sum = 0;
        int count = 0;
        const int x0 = left + index * block;
        for (int y = at(top + block / 4); y < at(top + block * 3 / 4); ++y)
            for (int x = at(x0 + block / 4); x < at(x0 + block * 3 / 4); ++x, ++count)
                sum += qGray(picture.pixel(x, y));
        const bool bit = count > 0 && sum / count > 128;
        if (index < guardBits)
            guardSeen = (guardSeen << 1) | (bit ? 1u : 0u);
        else
            value = (value << 1) | (bit ? 1u : 0u);
    }
    if (guardSeen != guard)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> read(const VideoPicture &picture)
{
    // Only the stamp's rows are turned into colours; the rest of the picture stays black.
    const QSize size = picture.size();
    QImage colours(size, QImage::Format_RGB32);
    if (colours.isNull())
        return std::nullopt;
    colours.fill(Qt::black);
    const double scale = double(size.width()) / pictureWidth;
    const QRect band = QRect(0, int(top * scale) - 1, size.width(), int(block * scale) + 3) & colours.rect();
    if (!band.isEmpty())
        picture.writeColours(band, colours.scanLine(band.top()), colours.bytesPerLine());
    return read(colours);
}

} // namespace Platform::FrameStamp
