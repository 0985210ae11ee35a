#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdlib>

// Photos as cameras write them: stored as the sensor saw them, with a tag that says how they are to be shown.
namespace TestPhotos {

// A JPEG of four coloured quadrants (red, green above; blue, yellow below), 48 x 32 as stored, whose orientation tag
// (1 to 8) says how it is to be shown.
inline QByteArray jpegWithOrientation(int orientation)
{
    QImage stored(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            stored.setPixel(x, y,
                            y < 16 ? (x < 24 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                   : (x < 24 ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPG", 100);
    // An APP1 segment right after the start marker: "Exif", a big-endian TIFF header and one IFD entry, the
    // orientation (tag 0x0112, one SHORT).
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25);
    exif += char(orientation);
    exif += QByteArray(6, '\0');
    const int length = int(exif.size()) + 2;
    return jpeg.left(2) + QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif + jpeg.mid(2);
}

// JPEG colours drift a little at the quadrants' edges.
inline bool near(QColor seen, QColor expected)
{
    return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.green() - expected.green()) < 40
           && std::abs(seen.blue() - expected.blue()) < 40;
}

} // namespace TestPhotos
