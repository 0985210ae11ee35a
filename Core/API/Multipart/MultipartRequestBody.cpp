/*
 * Writes a multipart form into a new shared file, part by part. file() opens the output, a
 * BodyWriter takes the bytes, and one writePart overload per part type lays out the headers and
 * the content. The writer remembers its first failure, so the parts are written without checks in
 * between and file() looks once at the end, before it hands the file over or removes it.
 */
#include "Core/API/Multipart/MultipartRequestBody.h"

#include "Core/Extension/StringExt.h"

#include <QFile>

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");
// Large enough to keep system calls few, small enough that memory stays flat whatever the media's size.
constexpr qint64 mediaChunkSize = 64 * 1024;

QString newBoundary()
{
    return QStringLiteral("Boundary-") + StringExt::uuid();
}

QString valueText(const MultipartValue &value)
{
    struct {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString &text) const { return text; }
        QString operator()(qint64 number) const { return QString::number(number); }
        QString operator()(bool flag) const { return flag ? QStringLiteral("true") : QStringLiteral("false"); }
    } visitor;
    return std::visit(visitor, value);
}

// A file name comes from another program or the file system; none of it may end the header line or its quotes.
QString headerSafeFileName(QString name)
{
    for (QChar &c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('_');
    }
    return name;
}

// Once failure is set, later appends do nothing, so the first cause is the one reported. The file
// is held by reference and has to outlive the writer.
class BodyWriter {
public:
    explicit BodyWriter(QFile &file)
        : file(file)
    {
    }

    bool append(const QByteArray &bytes)
    {
        if (!failure.isEmpty())
            return false;
        if (file.write(bytes) != bytes.size())
            failure = QStringLiteral("short write to the body file: %1").arg(file.errorString());
        return failure.isEmpty();
    }

    bool appendFile(const File &source)
    {
        if (!failure.isEmpty())
            return false;
        const auto input = source.inputStream();
        if (!input || !input->open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("cannot read the media file %1").arg(source.name());
            return false;
        }
        // Taken before the copy, so a count that differs afterwards shows that the file changed
        // meanwhile.
        const qint64 expected = input->size();
        const auto copied = copyStream(*input, file, mediaChunkSize);
        if (copied.isFailure())
            failure = copied.error().message;
        else if (copied.value() != expected)
            failure = QStringLiteral("media file changed while it was written: %1 of %2 bytes")
                          .arg(copied.value())
                          .arg(expected);
        return failure.isEmpty();
    }

    QString failure;

private:
    QFile &file;
};

// For the key mode and the value silent this gives the delimiter line, Content-Disposition:
// form-data; name="mode", an empty line, then silent and a line break. That last break puts the
// next delimiter at the start of a line.
void writePart(BodyWriter &writer, const QByteArray &delimiter, const MultipartRequestBodyPart &part)
{
    writer.append(delimiter);
    writer.append(
        QStringLiteral("Content-Disposition: %1; name=\"%2\"\r\n\r\n").arg(part.disposition, part.key).toUtf8());
    writer.append(valueText(part.value).toUtf8() + crlf);
}

void writePart(BodyWriter &writer, const QByteArray &delimiter, const MultipartRequestBodyPartMedia &part)
{
    // A part without media still goes out, with the file name "file", the image type and no
    // content.
    const QString fileName = part.value ? headerSafeFileName(part.value->file.name()) : QStringLiteral("file");
    const QString mime = MediaTypeExt::mime(part.value ? part.value->type : MediaType::image);
    writer.append(delimiter);
    // arg() with several texts fills all places in one pass, so a %1 inside a file name stays as
    // it is.
    writer.append(QStringLiteral("Content-Disposition: %1; name=\"%2\"; filename=\"%3\"\r\n")
                      .arg(part.disposition, part.key, fileName)
                      .toUtf8());
    writer.append(QStringLiteral("Content-Type: %1\r\n\r\n").arg(mime).toUtf8());
    if (part.value)
        writer.appendFile(part.value->file);
    writer.append(crlf);
}

} // namespace

MultipartRequestBody::MultipartRequestBody(const std::vector<Entry> &dictionary)
    : boundaryText(newBoundary())
{
    partList.reserve(dictionary.size());
    for (const auto &[key, value] : dictionary) {
        if (const auto *media = std::get_if<MediaUpload>(&value))
            partList.emplace_back(MultipartRequestBodyPartMedia{key, *media});
        else
            partList.emplace_back(MultipartRequestBodyPart{key, std::get<MultipartValue>(value)});
    }
}

MultipartRequestBody::MultipartRequestBody(std::vector<MultipartRequestBodyPartable> parts, QString boundary)
    : boundaryText(std::move(boundary))
    , partList(std::move(parts))
{
}

QString MultipartRequestBody::contentType() const
{
    return QStringLiteral("multipart/form-data; boundary=\"%1\"").arg(boundaryText);
}

Platform::Result<SharedFile, MultipartError> MultipartRequestBody::file() const
{
    const SharedFile body = SharedFile::body();
    QFile output(body.url().toLocalFile());
    // NewOnly makes the open fail if the file exists, so another body is not overwritten; nothing
    // is removed on this path.
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Platform::Result<SharedFile, MultipartError>::failure({output.errorString()});

    BodyWriter writer(output);
    // For a boundary B each part starts with --B and the body ends with --B--, each on its own
    // line.
    const QByteArray delimiter = "--" + boundaryText.toUtf8() + crlf;
    for (const MultipartRequestBodyPartable &part : partList)
        std::visit([&](const auto &p) { writePart(writer, delimiter, p); }, part);
    writer.append("--" + boundaryText.toUtf8() + "--" + crlf);
    // QFile buffers writes, so a full disk may show only at the flush; close() returns nothing to
    // check.
    if (writer.failure.isEmpty() && !output.flush())
        writer.failure = output.errorString();
    output.close();

    if (!writer.failure.isEmpty()) {
        QFile::remove(body.url().toLocalFile());
        return Platform::Result<SharedFile, MultipartError>::failure({writer.failure});
    }
    return Platform::Result<SharedFile, MultipartError>::success(body);
}
