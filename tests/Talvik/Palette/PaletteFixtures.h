#pragma once

// Images for the palette's tests and benchmarks, drawn from fixed numbers so that every run sees the same pixels.

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PaletteFixtures {

// splitmix64: small, fast and the same on every platform.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed)
        : state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    int below(int bound) { return int(next() % std::uint64_t(bound)); }
    double unit() { return double(next() >> 11) / double(1ULL << 53); }

private:
    std::uint64_t state;
};

inline QImage flat(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Left part one colour, the rest the other.
inline QImage twoColours(int width, int height, int leftColumns, QRgb left, QRgb right)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = x < leftColumns ? left : right;
    }
    return image;
}

// Red rises from left to right, blue from top to bottom, green stays.
inline QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / std::max(1, width - 1), 90, y * 255 / std::max(1, height - 1));
    }
    return image;
}

// A sky-to-ground backdrop, a few soft coloured shapes and grain: many distinct colours spread like a photo's.
inline QImage photoLike(int width, int height, std::uint64_t seed)
{
    SeededRandom random(seed);
    struct Blob {
        double cx, cy, radius2;
        double r, g, b;
    };
    Blob blobs[6];
    for (auto &blob : blobs) {
        blob.cx = random.unit() * width;
        blob.cy = random.unit() * height;
        const double radius = (0.08 + 0.25 * random.unit()) * std::max(width, height);
        blob.radius2 = radius * radius;
        blob.r = random.below(256);
        blob.g = random.below(256);
        blob.b = random.below(256);
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const double t = height > 1 ? double(y) / (height - 1) : 0;
        const double skyR = 70 + 120 * (1 - t), skyG = 110 + 80 * (1 - t), skyB = 200 - 140 * t;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double r = skyR, g = skyG, b = skyB;
            for (const auto &blob : blobs) {
                const double dx = x - blob.cx, dy = y - blob.cy;
                const double falloff = 1 / (1 + (dx * dx + dy * dy) / blob.radius2);
                const double w = falloff * falloff;
                r += (blob.r - r) * w;
                g += (blob.g - g) * w;
                b += (blob.b - b) * w;
            }
            const std::uint64_t grain = random.next();
            const auto channel = [](double v, std::uint64_t bits) {
                return std::clamp(int(v) + int(bits & 0x1f) - 16, 0, 255);
            };
            line[x] = qRgb(channel(r, grain), channel(g, grain >> 8), channel(b, grain >> 16));
        }
    }
    return image;
}

// Opaque green on the left fading to fully transparent on the right, with a translucent red stripe across.
inline QImage withTransparency(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = 255 - x * 255 / std::max(1, width - 1);
            line[x] = (y >= height / 3 && y < height / 2) ? qRgba(220, 30, 40, 128) : qRgba(40, 170, 60, alpha);
        }
    }
    return image;
}

} // namespace PaletteFixtures
