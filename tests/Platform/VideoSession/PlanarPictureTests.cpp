#include "Platform/VideoSession/Janus/PlanarPicture.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdlib>

using Platform::PlanarPicture;

namespace {

// Every sample differs from its neighbours, so that a part converted with the wrong rows or columns shows.
void fillDistinct(PlanarPicture &picture)
{
    const QSize size = picture.size();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.plane(0)[y * picture.stride(0) + x] = std::uint8_t(16 + (x * 23 + y * 41) % 200);
    for (int y = 0; y < (size.height() + 1) / 2; ++y)
        for (int x = 0; x < (size.width() + 1) / 2; ++x) {
            picture.plane(1)[y * picture.stride(1) + x] = std::uint8_t(40 + (x * 37 + y * 11) % 180);
            picture.plane(2)[y * picture.stride(2) + x] = std::uint8_t(40 + (x * 13 + y * 53) % 180);
        }
}

void fill(PlanarPicture &picture, std::uint8_t y, std::uint8_t u, std::uint8_t v)
{
    const QSize size = picture.size();
    for (int row = 0; row < size.height(); ++row)
        std::fill_n(picture.plane(0) + row * picture.stride(0), size.width(), y);
    for (int row = 0; row < (size.height() + 1) / 2; ++row) {
        std::fill_n(picture.plane(1) + row * picture.stride(1), (size.width() + 1) / 2, u);
        std::fill_n(picture.plane(2) + row * picture.stride(2), (size.width() + 1) / 2, v);
    }
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
           && std::abs(a.blue() - b.blue()) <= 3 && a.alpha() == 255;
}

} // namespace

// Studio-range samples of known colours come out as those colours, opaque, in the order Qt's 32-bit images keep.
TEST(PlanarPicture, KnownSamplesBecomeTheirColours)
{
    struct Case {
        std::uint8_t y, u, v;
        QColor colour;
    };
    for (const Case &each : {Case{235, 128, 128, Qt::white}, Case{16, 128, 128, Qt::black},
                             Case{81, 90, 240, QColor(255, 0, 0)}, Case{41, 240, 110, QColor(0, 0, 255)}}) {
        PlanarPicture picture(QSize(6, 4));
        fill(picture, each.y, each.u, each.v);
        const QColor made = picture.toImage().pixelColor(5, 3);
        EXPECT_TRUE(near(made, each.colour)) << qPrintable(made.name()) << " for " << qPrintable(each.colour.name());
    }
}

// A part is written where it was asked for and nowhere else, each pixel as the whole picture's conversion made it:
// parts starting on odd rows and columns, single rows and columns, and parts reaching past the picture.
TEST(PlanarPicture, APartIsThePictureCutThereAndNothingBeside)
{
    PlanarPicture picture(QSize(9, 7));
    fillDistinct(picture);
    const QImage whole = picture.toImage();
    const QRgb untouched = qRgba(1, 2, 3, 4);
    for (const QRect part : {QRect(0, 0, 9, 7), QRect(1, 1, 3, 3), QRect(2, 3, 5, 4), QRect(3, 0, 1, 7),
                             QRect(0, 5, 9, 1), QRect(8, 6, 1, 1), QRect(-2, -1, 5, 4), QRect(7, 5, 6, 6)}) {
        SCOPED_TRACE(testing::Message() << part.x() << ',' << part.y() << ' ' << part.width() << 'x' << part.height());
        // The part lands one pixel in, inside a border that must stay as it was.
        QImage canvas(part.size() + QSize(2, 2), QImage::Format_ARGB32);
        canvas.fill(untouched);
        picture.writeColours(part, canvas.scanLine(1) + 4, canvas.bytesPerLine());
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const QPoint at = part.topLeft() + QPoint(x - 1, y - 1);
                const bool inside =
                    x >= 1 && y >= 1 && x <= part.width() && y <= part.height() && whole.rect().contains(at);
                const QRgb expected = inside ? whole.pixel(at) : untouched;
                ASSERT_EQ(canvas.pixel(x, y), expected) << "at " << x << ',' << y;
            }
    }
}
