#include "Platform/Media/OwnedMediaFiles.h"
#include "Platform/Media/PhotoLibrary.h"
#include "tests/support/Waiting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Platform::MediaAsset;
using Platform::PhotoLibrary;

void writePhoto(const QString &path, const char *format = "PNG")
{
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(photo.save(path, format));
    // Creation times must differ for the order to be told.
    QThread::msleep(15);
}

QStringList names(const std::vector<MediaAsset> &assets)
{
    QStringList out;
    for (const MediaAsset &asset : assets)
        out << QFileInfo(asset.localIdentifier).fileName();
    return out;
}

TEST(PhotoLibrary, ListsMediaBelowEveryFolderOldestFirst)
{
    QTemporaryDir pictures;
    QTemporaryDir videos;
    writePhoto(pictures.filePath(QStringLiteral("c.png")));
    writePhoto(pictures.filePath(QStringLiteral("trip/deep/a.jpg")), "JPEG");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TALVIK_MEDIA_FIXTURES "/red.mp4"), videos.filePath(QStringLiteral("b.mp4"))));
    QThread::msleep(15);
    QFile note(pictures.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("no media");
    note.close();

    // A folder inside another is not listed twice.
    PhotoLibrary library({pictures.path(), videos.path(), pictures.filePath(QStringLiteral("trip"))});
    EXPECT_EQ(names(library.fetchAssets()), QStringList({"c.png", "a.jpg", "b.mp4"}));
    EXPECT_EQ(names(library.fetchAssets(true)), QStringList({"c.png", "a.jpg"}));
    const auto all = library.fetchAssets();
    EXPECT_EQ(all[2].mediaType, MediaAsset::MediaType::video);
    EXPECT_EQ(all[1].localIdentifier, pictures.filePath(QStringLiteral("trip/deep/a.jpg")));

    // By identifier: library order, unknown identifiers skipped.
    EXPECT_EQ(names(library.fetchAssets(
                  QStringList{all[2].localIdentifier, QStringLiteral("/nowhere.png"), all[0].localIdentifier})),
              QStringList({"c.png", "b.mp4"}));

    bool answered = false;
    library.requestAuthorization([&](PhotoLibrary::AuthorizationStatus status) {
        answered = status == PhotoLibrary::AuthorizationStatus::authorized;
    });
    EXPECT_FALSE(answered);
    EXPECT_TRUE(waitUntil([&] { return answered; }));
}

TEST(PhotoLibrary, TellsOfFilesAddedAndRemovedAlsoInNewSubfolders)
{
    QTemporaryDir pictures;
    PhotoLibrary library({pictures.path()});
    int changes = 0;
    QObject::connect(&library, &PhotoLibrary::photoLibraryDidChange, [&] { ++changes; });
    // A loaded machine may split one step's file events into two changes; each step needs at least one.
    auto changed = [&changes, seen = 0]() mutable {
        const bool more = waitUntil([&] { return changes > seen; });
        seen = changes;
        return more;
    };

    writePhoto(pictures.filePath(QStringLiteral("one.png")));
    ASSERT_TRUE(changed());
    ASSERT_TRUE(QDir(pictures.path()).mkdir(QStringLiteral("album")));
    ASSERT_TRUE(changed());
    writePhoto(pictures.filePath(QStringLiteral("album/two.png")));
    ASSERT_TRUE(changed());
    EXPECT_EQ(names(library.fetchAssets()), QStringList({"one.png", "two.png"}));
    ASSERT_TRUE(QFile::remove(pictures.filePath(QStringLiteral("one.png"))));
    ASSERT_TRUE(changed());
    EXPECT_EQ(names(library.fetchAssets()), QStringList({"two.png"}));
}

// Every read taken in is signalled, the first one too, which is not told of as a change. Fetching answers at once
// inside the signal, and otherwise only once the present folders have been read and nothing changed since.
TEST(PhotoLibrary, SignalsEachReadTakenInAndSaysWhenFetchingWouldWait)
{
    QTemporaryDir pictures;
    QTemporaryDir other;
    writePhoto(pictures.filePath(QStringLiteral("one.png")));
    PhotoLibrary::holdReadsForTesting(true);
    const auto release = qScopeGuard([] { PhotoLibrary::holdReadsForTesting(false); });
    PhotoLibrary library({pictures.path()});
    int changes = 0;
    std::vector<bool> atOnceWhenTakenIn;
    QObject::connect(&library, &PhotoLibrary::photoLibraryDidChange, [&] { ++changes; });
    QObject::connect(&library, &PhotoLibrary::readTakenIn,
                     [&] { atOnceWhenTakenIn.push_back(library.canFetchWithoutWaiting()); });
    settle();
    EXPECT_FALSE(library.canFetchWithoutWaiting());
    EXPECT_TRUE(atOnceWhenTakenIn.empty());

    PhotoLibrary::holdReadsForTesting(false);
    ASSERT_TRUE(waitUntil([&] { return !atOnceWhenTakenIn.empty(); }));
    EXPECT_TRUE(library.canFetchWithoutWaiting());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(names(library.fetchAssets()), QStringList{"one.png"});

    // A file added: fetching would wait until the read that sees it is in.
    writePhoto(pictures.filePath(QStringLiteral("two.png")));
    ASSERT_TRUE(waitUntil([&] { return !library.canFetchWithoutWaiting(); }));
    ASSERT_TRUE(waitUntil([&] { return atOnceWhenTakenIn.size() >= 2 && library.canFetchWithoutWaiting(); }));
    EXPECT_GE(changes, 1);
    EXPECT_EQ(names(library.fetchAssets()), QStringList({"one.png", "two.png"}));

    library.setFolders({other.path()});
    EXPECT_FALSE(library.canFetchWithoutWaiting());
    ASSERT_TRUE(waitUntil([&] { return library.canFetchWithoutWaiting(); }));
    EXPECT_TRUE(library.fetchAssets().empty());
    EXPECT_EQ(atOnceWhenTakenIn, std::vector<bool>(atOnceWhenTakenIn.size(), true));
}

// A folder of a few thousand small files, named so that the order by path shows where creation times are equal.
void fillFolder(const QString &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("photo-%1.png").arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }
}

bool inLibraryOrder(const std::vector<MediaAsset> &assets)
{
    return std::is_sorted(assets.begin(), assets.end(), [](const MediaAsset &a, const MediaAsset &b) {
        return a.creationDate != b.creationDate ? a.creationDate < b.creationDate
                                                : a.localIdentifier < b.localIdentifier;
    });
}

// A large folder is read on a worker: the main thread goes on turning (a timer ticks) until the library tells of
// the new folder, and then it lists every file in library order.
TEST(PhotoLibrary, ReadsALargeFolderWhileTheMainThreadGoesOn)
{
    QTemporaryDir empty;
    QTemporaryDir large;
    fillFolder(large.path(), 3000);
    PhotoLibrary library({empty.path()});
    EXPECT_TRUE(library.fetchAssets().empty());

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    std::optional<int> ticksWhenTold;
    std::vector<MediaAsset> told;
    QObject::connect(&library, &PhotoLibrary::photoLibraryDidChange, [&] {
        ticksWhenTold = ticks;
        told = library.fetchAssets();
    });
    library.setFolders({large.path()});
    EXPECT_FALSE(ticksWhenTold) << "the change is told once the folder has been read";
    ASSERT_TRUE(waitUntil([&] { return ticksWhenTold.has_value(); }));
    EXPECT_GT(*ticksWhenTold, 0);
    ASSERT_EQ(told.size(), 3000u);
    EXPECT_TRUE(inLibraryOrder(told));
    EXPECT_EQ(library.fetchAssets().size(), 3000u);
}

// Folders changed again before the first change has been read: only the newest folders are ever told of or listed.
// A library that goes while it reads delivers nothing afterwards.
TEST(PhotoLibrary, ANewerReadSupersedesAnOlderOne)
{
    QTemporaryDir empty;
    QTemporaryDir large;
    QTemporaryDir small;
    fillFolder(large.path(), 2000);
    writePhoto(small.filePath(QStringLiteral("only.png")));
    PhotoLibrary library({empty.path()});
    EXPECT_TRUE(library.fetchAssets().empty());
    std::vector<QStringList> told;
    QObject::connect(&library, &PhotoLibrary::photoLibraryDidChange,
                     [&] { told.push_back(names(library.fetchAssets())); });
    library.setFolders({large.path()});
    library.setFolders({small.path()});
    ASSERT_TRUE(waitUntil([&] { return !told.empty(); }));
    // Whatever came of the read of the large folder would be in by the time the library has read it again.
    library.setFolders({large.path()});
    ASSERT_TRUE(waitUntil([&] { return told.size() >= 2 && told.back().size() == 2000; }));
    EXPECT_EQ(told.front(), QStringList{"only.png"});
    EXPECT_EQ(told.size(), 2u);

    auto going = std::make_unique<PhotoLibrary>(QStringList{empty.path()});
    going->setFolders({large.path()});
    going.reset();
    settle();
}

TEST(PhotoLibrary, DefaultFoldersFollowTheXdgVariablesButNeverTheHomeFolder)
{
    QTemporaryDir pictures;
    const QByteArray oldPictures = qgetenv("XDG_PICTURES_DIR");
    const QByteArray oldVideos = qgetenv("XDG_VIDEOS_DIR");
    qputenv("XDG_PICTURES_DIR", pictures.path().toUtf8());
    qputenv("XDG_VIDEOS_DIR", QDir::homePath().toUtf8());
    EXPECT_EQ(PhotoLibrary::defaultFolders(), QStringList{QDir(pictures.path()).canonicalPath()});
    qputenv("XDG_VIDEOS_DIR", pictures.path().toUtf8());
    EXPECT_EQ(PhotoLibrary::defaultFolders(), QStringList{QDir(pictures.path()).canonicalPath()});
    qputenv("XDG_PICTURES_DIR", oldPictures);
    qputenv("XDG_VIDEOS_DIR", oldVideos);
}

TEST(OwnedMediaFiles, EveryCopyHasItsOwnNameAndItsRealExtension)
{
    QTemporaryDir pictures;
    // JPEG bytes under a PNG name.
    const QString original = pictures.filePath(QStringLiteral("holiday.png"));
    writePhoto(original, "JPEG");
    QFile::setPermissions(original, QFileDevice::ReadOwner);
    QFile in(original);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    const auto first = Platform::OwnedMediaFiles::copy(original);
    const auto second = Platform::OwnedMediaFiles::copy(original);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QString &copy : {*first, *second}) {
        EXPECT_TRUE(copy.startsWith(Platform::OwnedMediaFiles::folder()));
        EXPECT_TRUE(copy.endsWith(QLatin1String(".jpg"))) << copy.toStdString();
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), bytes);
        EXPECT_TRUE(QFile::remove(copy));
    }
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_FALSE(Platform::OwnedMediaFiles::copy(pictures.filePath(QStringLiteral("missing.png"))));

    const auto a = Platform::OwnedMediaFiles::write(bytes, QStringLiteral("jpg"));
    const auto b = Platform::OwnedMediaFiles::write(bytes, QStringLiteral("jpg"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
}

} // namespace
