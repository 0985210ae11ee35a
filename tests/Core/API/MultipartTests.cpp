/*
 * Checks how a multipart body is written to a file, comparing the bytes read back with text
 * spelled out by hand. The tests build a body from a list of parts or from a dictionary and,
 * except where only the parts matter, ask it for its file. A fixed boundary is passed in where the
 * bytes must be exact and left out where the generated one is under test. Tests that receive a
 * file delete it themselves.
 */
#include "Core/API/Multipart/MultipartRequestBody.h"
#include "Core/Module/File/FileManagerExt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

const QString boundary = QStringLiteral("Boundary-00000000-0000-0000-0000-000000000000");

// Lists names in QDir's default name order, so two listings taken at different times can be
// compared directly.
QStringList sharedFiles()
{
    return QDir(FileManagerExt::containerURL().toLocalFile()).entryList({QStringLiteral("SharedFile-*")});
}

TEST(MultipartRequestBody, WritesTheGoldenBody)
{
    QTemporaryDir dir;
    // A file name from another program may hold quotes and line breaks; none of them may reach the header.
    const File media(QUrl::fromLocalFile(dir.filePath(QStringLiteral("pic\"\r\nX.jpg"))));
    // The content holds bytes that are not valid UTF-8 and a CRLF followed by two dashes, much
    // like the start of a boundary line: it must be copied raw, without text conversion or
    // escaping.
    ASSERT_TRUE(media.write(QByteArray("\xFF\xD8JPEG\r\n--bytes")));

    const MultipartRequestBody body(
        {
            MultipartRequestBodyPart{QStringLiteral("data-text"), QStringLiteral("a caption")},
            MultipartRequestBodyPartMedia{QStringLiteral("data"), MediaUpload(media.url(), MediaType::image)},
            MultipartRequestBodyPart{QStringLiteral("mode"), qint64(0)},
            MultipartRequestBodyPart{QStringLiteral("flag"), true},
            MultipartRequestBodyPart{QStringLiteral("none"), std::monostate{}},
            MultipartRequestBodyPartMedia{QStringLiteral("empty"), std::nullopt},
        },
        boundary);
    const auto file = body.file();
    ASSERT_TRUE(file.isSuccess()) << qPrintable(file.error().message);

    // The quote, CR and LF in the file name become one underscore each, giving pic___X.jpg. A part
    // without a value keeps its header and has empty content, while a media part without an upload
    // falls back to the name "file" and to image/jpeg.
    const QByteArray golden = "--Boundary-00000000-0000-0000-0000-000000000000\r\n"
                              "Content-Disposition: form-data; name=\"data-text\"\r\n\r\n"
                              "a caption\r\n"
                              "--Boundary-00000000-0000-0000-0000-000000000000\r\n"
                              "Content-Disposition: form-data; name=\"data\"; filename=\"pic___X.jpg\"\r\n"
                              "Content-Type: image/jpeg\r\n\r\n"
                              "\xFF\xD8JPEG\r\n--bytes\r\n"
                              "--Boundary-00000000-0000-0000-0000-000000000000\r\n"
                              "Content-Disposition: form-data; name=\"mode\"\r\n\r\n"
                              "0\r\n"
                              "--Boundary-00000000-0000-0000-0000-000000000000\r\n"
                              "Content-Disposition: form-data; name=\"flag\"\r\n\r\n"
                              "true\r\n"
                              "--Boundary-00000000-0000-0000-0000-000000000000\r\n"
                              "Content-Disposition: form-data; name=\"none\"\r\n\r\n"
                              "\r\n"
                              "--Boundary-00000000-0000-0000-0000-000000000000\r\n"
                              "Content-Disposition: form-data; name=\"empty\"; filename=\"file\"\r\n"
                              "Content-Type: image/jpeg\r\n\r\n"
                              "\r\n"
                              "--Boundary-00000000-0000-0000-0000-000000000000--\r\n";
    EXPECT_EQ(file.value().read().value(), golden);
    EXPECT_EQ(body.contentType(),
              QStringLiteral("multipart/form-data; boundary=\"Boundary-00000000-0000-0000-0000-000000000000\""));
    file.value().deleteFile();
}

TEST(MultipartRequestBody, EmptyBodyAndFreshBoundaries)
{
    const MultipartRequestBody a({});
    const MultipartRequestBody b({});
    EXPECT_NE(a.boundary(), b.boundary());
    // "Boundary-" has 9 characters and a hyphenated UUID has 36, which makes 45.
    EXPECT_EQ(a.boundary().size(), 45);
    EXPECT_TRUE(a.boundary().startsWith(QLatin1String("Boundary-")));
    const auto file = a.file();
    ASSERT_TRUE(file.isSuccess());
    // With no parts only the closing line is left: two dashes, the 45 characters, two more dashes
    // and CRLF, 51 bytes in all.
    EXPECT_EQ(file.value().read().value(), ("--" + a.boundary() + "--\r\n").toUtf8());
    file.value().deleteFile();
}

TEST(MultipartRequestBody, DictionaryMakesMediaAndPlainParts)
{
    const MultipartRequestBody body(
        {{QStringLiteral("data"), MediaUpload(QUrl::fromLocalFile("/x.mp4"), MediaType::video)},
         {QStringLiteral("session"), MultipartValue(QStringLiteral("token"))}});
    // The size must be asserted before the parts are indexed. "data" comes before "session" both
    // as written and in sorted order, so the indexes hold either way.
    ASSERT_EQ(body.parts().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<MultipartRequestBodyPartMedia>(body.parts()[0]));
    EXPECT_TRUE(std::holds_alternative<MultipartRequestBodyPart>(body.parts()[1]));
}

// A media file that cannot be read must fail the body and leave no half-written file behind.
TEST(MultipartRequestBody, UnreadableMediaFailsTheBody)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    // Two ways to be unreadable: a path where nothing exists, and one that exists but is a
    // directory.
    for (const QString &path : {dir.filePath("missing.jpg"), dir.filePath("folder")}) {
        // Taken anew for each path, so files that were already there do not matter, and one left
        // behind by this body shows up as a difference.
        const QStringList before = sharedFiles();
        const MultipartRequestBody body(
            {MultipartRequestBodyPartMedia{QStringLiteral("data"),
                                           MediaUpload(QUrl::fromLocalFile(path), MediaType::image)}},
            boundary);
        EXPECT_TRUE(body.file().isFailure()) << qPrintable(path);
        EXPECT_EQ(sharedFiles(), before);
    }
}

} // namespace
