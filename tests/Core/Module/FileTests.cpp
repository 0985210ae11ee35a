/*
 * Checks file naming, reading, writing, copying and deletion, and how picked media is saved into
 * the shared container. Most tests work in a temporary folder that disappears with them; those
 * that need the container remove what they put there. Results are often checked by reading the
 * bytes back, through File itself or through a plain QFile.
 */
#include "Core/Module/File/File.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Platform/Foundation/FileLocations.h"
#include "Platform/Foundation/Random.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The marker keeps a file that cannot be opened distinct from an empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QDir container()
{
    return QDir(FileManagerExt::containerURL().toLocalFile());
}

TEST(Files, NamesAndPlaces)
{
    const SharedFile a;
    const SharedFile b;
    EXPECT_NE(a.name(), b.name());
    EXPECT_TRUE(a.name().startsWith(QLatin1String("SharedFile-")));
    // The prefix has 11 characters and the generated part 36.
    EXPECT_EQ(a.name().size(), 11 + 36);
    EXPECT_EQ(QFileInfo(a.url().toLocalFile()).absolutePath(), container().absolutePath());
    EXPECT_EQ(SharedFile(QStringLiteral("body")).name(), QStringLiteral("SharedFile-body"));
    // A temporary file given a name uses it without a prefix, unlike a shared file; the prefix
    // appears only on generated names.
    EXPECT_EQ(TemporaryFile(QStringLiteral("body")).url().toLocalFile(),
              QDir(Platform::FileLocations::temporary()).filePath("body"));
    EXPECT_TRUE(TemporaryFile().name().startsWith(QLatin1String("TemporaryFile-")));
}

TEST(Files, WritesAppendOverwriteAndAbsentValues)
{
    QTemporaryDir dir;
    const File file(QUrl::fromLocalFile(dir.filePath("f")));
    // An absent value is refused before anything is created, and reading the missing file then
    // succeeds with no value instead of failing.
    EXPECT_FALSE(file.write(std::nullopt));
    EXPECT_FALSE(file.initialized());
    EXPECT_EQ(file.read().value(), std::nullopt);

    ASSERT_TRUE(file.write(QByteArray("hello world")));
    ASSERT_TRUE(file.write(QByteArray("!"), true));
    EXPECT_EQ(contents(file.url().toLocalFile()), QByteArray("hello world!"));
    // Without append, writing starts at the beginning but does not truncate: two bytes replace
    // "he" and the other ten stay.
    ASSERT_TRUE(file.write(QByteArray("HE"), false));
    EXPECT_EQ(file.read().value(), QByteArray("HEllo world!"));

    file.deleteFile();
    EXPECT_FALSE(file.initialized());
    file.deleteFile(); // a missing file is logged, not fatal
}

TEST(Files, CopyGoesInChunksAndReportsReadErrors)
{
    QTemporaryDir dir;
    const File source(QUrl::fromLocalFile(dir.filePath("source")));
    // The pattern repeats every 251 bytes, a prime, so a chunk lost, repeated or swapped at a
    // round offset would show in the comparison.
    QByteArray bytes(2500, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    source.write(bytes);
    const File target(QUrl::fromLocalFile(dir.filePath("target")));
    const auto copied = target.write(source);
    ASSERT_TRUE(copied.isSuccess());
    EXPECT_EQ(copied.value(), 2500);
    EXPECT_EQ(target.read().value(), bytes);

    // Copying from a file that does not exist creates the target empty.
    const File empty(QUrl::fromLocalFile(dir.filePath("empty")));
    EXPECT_EQ(empty.write(File(QUrl::fromLocalFile(dir.filePath("nothing")))).value(), 0);
    EXPECT_TRUE(empty.initialized());

    // A folder opens but cannot be read: the copy fails instead of reporting a short copy as done.
    QDir(dir.path()).mkdir("folder");
    EXPECT_TRUE(target.write(File(QUrl::fromLocalFile(dir.filePath("folder")))).isFailure());
}

TEST(Files, CopyStreamStopsAtAShortWrite)
{
    // copyStream works on devices its caller has already opened; here the mode of the output makes
    // the very first write fail.
    QBuffer input;
    input.setData(QByteArray(3000, 'x'));
    input.open(QIODevice::ReadOnly);
    QBuffer output;
    output.open(QIODevice::ReadOnly); // refuses every write
    EXPECT_TRUE(copyStream(input, output).isFailure());
}

TEST(Files, DeleteAllRemovesOnlySharedFiles)
{
    const SharedFile shared;
    shared.write(QByteArray("x"));
    // It lies in the same folder as the shared file, so only its name, which lacks the prefix, can
    // spare it.
    const File other(QUrl::fromLocalFile(container().filePath("12345.png")));
    other.write(QByteArray("y"));
    SharedFile::deleteAll();
    EXPECT_FALSE(shared.initialized());
    EXPECT_TRUE(other.initialized());
    other.deleteFile();
}

TEST(Files, SaveFileChoosesTheExtensionByType)
{
    QTemporaryDir dir;
    const File source(QUrl::fromLocalFile(dir.filePath("picked")));
    source.write(QByteArray("media"));
    // The saved name comes from the random source, so fixing it at 42 makes the names predictable.
    Platform::Random::setSource([](std::uint32_t) { return 42u; });
    struct Case {
        const char *type;
        const char *expectedName;
    };
    // The type is searched for a word, with case respected. When both words occur, image wins and
    // gives png; a type with neither saves nothing.
    for (const Case &c : {Case{"public.image", "42.png"}, Case{"public.video", "42.mov"}, Case{"image+video", "42.png"},
                          Case{"IMAGE", nullptr}, Case{"audio", nullptr}}) {
        const auto saved = FileManagerExt::saveFile(source.url(), QString::fromLatin1(c.type));
        if (!c.expectedName) {
            EXPECT_EQ(saved, std::nullopt) << c.type;
            continue;
        }
        ASSERT_TRUE(saved.has_value()) << c.type;
        EXPECT_EQ(*saved, QUrl::fromLocalFile(container().filePath(c.expectedName)).toString());
        EXPECT_EQ(contents(container().filePath(c.expectedName)), QByteArray("media"));
        // Two rows produce 42.png, so each copy is removed before the next row runs.
        QFile::remove(container().filePath(c.expectedName));
    }
    // The source is set for the whole process, so the fixed one must not stay for later tests.
    Platform::Random::setSource({});
    // Saving copies the picked file and leaves the original in place.
    EXPECT_TRUE(source.initialized());
}

} // namespace
