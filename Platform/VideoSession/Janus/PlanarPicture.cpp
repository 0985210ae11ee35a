#include "Platform/VideoSession/Janus/PlanarPicture.h"

#include <libyuv/convert_argb.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Platform {

namespace {

// Rows padded to whole blocks of 64 bytes, each plane starting on one: the vector code reads and writes whole blocks.
int paddedStride(int width)
{
    return (width + 63) / 64 * 64;
}

} // namespace

void PlanarPicture::Free::operator()(std::uint8_t *data) const
{
    std::free(data);
}

PlanarPicture::PlanarPicture(QSize size)
    : pictureSize(std::max(size.width(), 1), std::max(size.height(), 1))
{
    const int chromaWidth = (pictureSize.width() + 1) / 2;
    const int chromaHeight = (pictureSize.height() + 1) / 2;
    strides[0] = paddedStride(pictureSize.width());
    strides[1] = strides[2] = paddedStride(chromaWidth);
    offsets[0] = 0;
    offsets[1] = std::size_t(strides[0]) * std::size_t(pictureSize.height());
    offsets[2] = offsets[1] + std::size_t(strides[1]) * std::size_t(chromaHeight);
    const std::size_t bytes = offsets[2] + std::size_t(strides[2]) * std::size_t(chromaHeight);
    pixels.reset(static_cast<std::uint8_t *>(std::aligned_alloc(64, bytes)));
    if (!pixels)
        throw std::bad_alloc();
}

void PlanarPicture::writeColours(QRect part, std::uint8_t *into, qsizetype bytesPerLine) const
{
    const QRect cut = part & QRect(QPoint(0, 0), pictureSize);
    if (cut.isEmpty())
        return;
    // Where the cut starts inside the part.
    into += qsizetype(cut.top() - part.top()) * bytesPerLine + qsizetype(cut.left() - part.left()) * 4;
    // The converter pairs rows and columns from the first it is given: a part starting on an odd row or column has
    // that row or column converted on its own, with the colour sample it shares with the one before.
    const auto convert = [&](const QRect &piece, std::uint8_t *target) {
        const int x = piece.left();
        const int y = piece.top();
        libyuv::I420ToARGB(plane(0) + qsizetype(y) * strides[0] + x, strides[0],
                           plane(1) + qsizetype(y / 2) * strides[1] + x / 2, strides[1],
                           plane(2) + qsizetype(y / 2) * strides[2] + x / 2, strides[2], target, int(bytesPerLine),
                           piece.width(), piece.height());
    };
    const auto convertRows = [&](const QRect &rows, std::uint8_t *target) {
        QRect rest = rows;
        if (rest.left() % 2 != 0) {
            convert(QRect(rest.left(), rest.top(), 1, rest.height()), target);
            rest.setLeft(rest.left() + 1);
            target += 4;
        }
        if (!rest.isEmpty())
            convert(rest, target);
    };
    QRect rest = cut;
    if (rest.top() % 2 != 0) {
        convertRows(QRect(rest.left(), rest.top(), rest.width(), 1), into);
        rest.setTop(rest.top() + 1);
        into += bytesPerLine;
    }
    if (!rest.isEmpty())
        convertRows(rest, into);
}

} // namespace Platform
