// A 6000 x 4000 camera photo stored on its side with an orientation tag, made ready as a new profile photo by the
// app's road (read upright and encoded as JPEG on a worker, into a file of the program's own) and by a bare
// QImageReader with auto-transform plus QImageWriter at the same quality on the calling thread, alternately. Prints
// each run, the medians, the road's time as a multiple of the bare one's, and the longest the main thread's event
// loop waited between two turns during the road's runs.
// Usage: talvik-profile-photo-bench [rounds, default 5]
#include "Shared/PlatformConfig.h"
#include "Talvik/UI/Image/ProfilePhotoFile.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The sensor's picture: 6000 x 4000 with detail enough for the encoder to work, stored with orientation 6 (turn a
// quarter clockwise to show it), as a phone held upright writes it.
bool writeRotatedPhoto(const QString &path)
{
    QImage stored(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(stored.scanLine(y));
        for (int x = 0; x < stored.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 5 + (x >> 3)) & 0xff, ((x ^ y) * 3) & 0xff);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!stored.save(&buffer, "JPG", 92))
        return false;
    // An APP1 segment right after the start marker: "Exif", a big-endian TIFF header and one IFD entry, the
    // orientation (tag 0x0112, one SHORT).
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25);
    exif += char(6);
    exif += QByteArray(6, '\0');
    const int length = int(exif.size()) + 2;
    const QByteArray tagged =
        jpeg.left(2) + QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif + jpeg.mid(2);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(tagged) == tagged.size();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The longest wait between two turns of the main thread's event loop while it lives, seen by a 5 ms timer.
class StallWatch {
public:
    StallWatch()
    {
        clock.start();
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { tick(); });
        timer.start();
    }
    qint64 longest()
    {
        tick();
        return worst;
    }

private:
    void tick()
    {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // The road writes into the program's own folders: a folder of the run's, never the person's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PlatformConfig::apply();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const QString photo = home.filePath(QStringLiteral("camera.jpg"));
    if (!writeRotatedPhoto(photo)) {
        std::fprintf(stderr, "could not write the test photo\n");
        return 1;
    }
    const QString bareOut = home.filePath(QStringLiteral("bare.jpg"));

    std::vector<double> road;
    std::vector<double> bare;
    qint64 stall = 0;
    QSize roadSize;
    QSize bareSize;
    for (int round = 0; round < rounds; ++round) {
        {
            StallWatch watch;
            QEventLoop loop;
            std::shared_ptr<ProfilePhotoFile> made;
            bool done = false;
            QElapsedTimer clock;
            clock.start();
            ProfilePhotoFile::prepare(photo, [&](std::shared_ptr<ProfilePhotoFile> file) {
                made = std::move(file);
                done = true;
                loop.quit();
            });
            if (!done)
                loop.exec();
            road.push_back(clock.nsecsElapsed() / 1e6);
            stall = std::max(stall, watch.longest());
            if (!made) {
                std::fprintf(stderr, "the road made no file\n");
                return 1;
            }
            roadSize = QImageReader(made->path()).size();
        }
        {
            QElapsedTimer clock;
            clock.start();
            QImageReader reader(photo);
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            QImageWriter writer(bareOut, "jpg");
            writer.setQuality(ProfilePhotoFile::jpegQuality);
            if (image.isNull() || !writer.write(image)) {
                std::fprintf(stderr, "the bare read and write failed\n");
                return 1;
            }
            bare.push_back(clock.nsecsElapsed() / 1e6);
            bareSize = image.size();
        }
        std::printf("round %d: road %.1f ms, bare %.1f ms\n", round + 1, road.back(), bare.back());
    }
    const double roadMedian = median(road);
    const double bareMedian = median(bare);
    std::printf("upright: road %dx%d, bare %dx%d (stored 6000x4000, orientation 6)\n", roadSize.width(),
                roadSize.height(), bareSize.width(), bareSize.height());
    std::printf("median: road %.1f ms, bare %.1f ms, road / bare %.2f (target at most 1.30)\n", roadMedian, bareMedian,
                roadMedian / bareMedian);
    std::printf("longest wait of the main thread's event loop during the road's runs: %lld ms (target under 50)\n",
                static_cast<long long>(stall));
    return 0;
}
