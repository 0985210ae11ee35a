/*
 * Reads, writes, copies and sweeps files that are known only by their URL; the path is looked up
 * again on each call and no handle is kept. Both write overloads go through outputStream, which
 * first has initialize create a missing file, and file-to-file copies then run through copyStream.
 * SharedFile and TemporaryFile choose names by prefix, and the sweeps find files again by that
 * prefix. Upload bodies also carry their writer's process id, which bodyWriter reads back so a
 * sweep can recognise what an ended program left behind.
 */
#include "Core/Module/File/File.h"

#include "Core/Extension/StringExt.h"
#include "Core/Log/Log.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Platform/Foundation/FileLocations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The sweeps match on these prefixes, so files named under a previous value would no longer be
// found and deleted.
const auto sharedFilePrefix = QStringLiteral("SharedFile-");
const auto temporaryFilePrefix = QStringLiteral("TemporaryFile-");

const auto bodyMark = QStringLiteral("body-");

QString bodyName(const QString &prefix)
{
    return prefix + bodyMark + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
           + StringExt::uuid();
}

// The process that wrote a body named by `bodyName`; none for any other name.
std::optional<qint64> bodyWriter(const QString &prefix, const QString &entry)
{
    const QString marked = prefix + bodyMark;
    if (!entry.startsWith(marked))
        return std::nullopt;
    // The first dash after the mark ends the process id, whatever dashes the UUID has. With prefix
    // "SharedFile-" the mark ends at 16, so "SharedFile-body-4711-<UUID>" has its dash at 20 and
    // yields 4711. A missing dash, an empty slice or a non-number leaves ok false and gives none.
    const qsizetype end = entry.indexOf(QLatin1Char('-'), marked.size());
    bool ok = false;
    const qint64 processID =
        end > 0 ? QStringView(entry).sliced(marked.size(), end - marked.size()).toLongLong(&ok) : 0;
    return ok && processID > 0 ? std::optional(processID) : std::nullopt;
}

// Deletes the top-level items of the folder whose names start with the prefix, except the kept paths and, when a
// time is given, those modified after it, unless they are bodies whose writer has ended.
void deleteNamedExcept(const QDir &folder, const QString &prefix, const QSet<QString> &keptPaths,
                       const QDateTime &keepModifiedAfter, const std::function<bool(qint64)> &writerEnded)
{
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString path = folder.filePath(entry);
        // Kept paths are compared as text, so they must be absolute local paths. This test comes
        // first: even a body whose writer has ended stays when it is listed.
        if (!entry.startsWith(prefix) || keptPaths.contains(QFileInfo(path).absoluteFilePath()))
            continue;
        const auto writer = bodyWriter(prefix, entry);
        const bool leftOver = writer && writerEnded && writerEnded(*writer);
        // An ended writer overrides the time limit, since nobody is still filling that body.
        // Without a valid time only the kept paths protect an item.
        if (!leftOver && keepModifiedAfter.isValid() && QFileInfo(path).lastModified().toUTC() > keepModifiedAfter)
            continue;
        File(QUrl::fromLocalFile(path)).deleteFile();
    }
}

} // namespace

std::unique_ptr<QFile> FileReadable::inputStream() const
{
    if (!initialized())
        return nullptr;
    return std::make_unique<QFile>(url().toLocalFile());
}

Platform::Result<std::optional<QByteArray>, FileError> FileReadable::read() const
{
    using R = Platform::Result<std::optional<QByteArray>, FileError>;
    if (!initialized())
        return R::success(std::nullopt);
    QFile file(url().toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return R::failure({file.errorString()});
    QByteArray bytes = file.readAll();
    // On a read error readAll returns the bytes it got so far, so without this check a partial
    // content would pass as the whole.
    if (file.error() != QFileDevice::NoError)
        return R::failure({file.errorString()});
    return R::success(std::move(bytes));
}

bool FileWritable::initialize() const
{
    const QString path = url().toLocalFile();
    // An existing file must not reach the write-only open below, which would empty it.
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::error(file.errorString());
        return false;
    }
    file.close();
    return QFileInfo::exists(path);
}

std::unique_ptr<QFile> FileWritable::outputStream(bool append) const
{
    if (!initialize())
        return nullptr;
    auto file = std::make_unique<QFile>(url().toLocalFile());
    // Write-only would truncate: writing from the start must replace bytes without shortening the file.
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append) : QIODevice::ReadWrite;
    if (!file->open(mode))
        return nullptr;
    return file;
}

bool FileWritable::write(const std::optional<QByteArray> &bytes, bool append) const
{
    // Tested before the stream is opened, so an absent value creates no file, while an empty array
    // does.
    if (!bytes)
        return false;
    const auto file = outputStream(append);
    if (!file)
        return false;
    const bool whole = file->write(*bytes) == bytes->size();
    // QFile buffers writes, so a full disk may show only at the flush. The flush stands first so
    // that it runs even after a short write.
    return file->flush() && whole;
}

Platform::Result<qint64, FileError> FileWritable::write(const FileReadable &other, bool append) const
{
    // The output is opened before the input is looked at: a missing source still creates this file
    // and counts as a success of 0 bytes.
    const auto output = outputStream(append);
    if (!output)
        return Platform::Result<qint64, FileError>::failure({QStringLiteral("cannot open %1 for writing").arg(name())});
    const auto input = other.inputStream();
    if (!input)
        return Platform::Result<qint64, FileError>::success(0);
    if (!input->open(QIODevice::ReadOnly))
        return Platform::Result<qint64, FileError>::failure({input->errorString()});
    auto copied = copyStream(*input, *output);
    if (copied.isSuccess() && !output->flush())
        return Platform::Result<qint64, FileError>::failure({output->errorString()});
    return copied;
}

Platform::Result<qint64, FileError> copyStream(QIODevice &input, QIODevice &output, qint64 maxLength)
{
    QByteArray buffer(maxLength, Qt::Uninitialized);
    qint64 total = 0;
    // With the default 1024, an input file of 2500 bytes goes over as 1024, 1024 and 452; the next
    // read gives 0 and ends the loop with a total of 2500.
    for (;;) {
        const qint64 got = input.read(buffer.data(), maxLength);
        if (got < 0)
            return Platform::Result<qint64, FileError>::failure({input.errorString()});
        if (got == 0)
            break;
        const qint64 put = output.write(buffer.constData(), got);
        if (put != got)
            return Platform::Result<qint64, FileError>::failure(
                {QStringLiteral("short write (%1 of %2 bytes): %3").arg(put).arg(got).arg(output.errorString())});
        total += got;
    }
    return Platform::Result<qint64, FileError>::success(total);
}

SharedFile::SharedFile(const std::optional<QString> &named)
{
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    location = QUrl::fromLocalFile(container.filePath(sharedFilePrefix + named.value_or(StringExt::uuid())));
}

SharedFile SharedFile::body()
{
    // The prefix is left empty because the constructor adds "SharedFile-" itself; TemporaryFile
    // takes a given name as it is, so its body passes the full prefix.
    return SharedFile(bodyName(QString()));
}

void SharedFile::deleteAll()
{
    // With no kept paths and no time, this also removes bodies that a running program is still
    // writing.
    deleteAllExcept({});
}

void SharedFile::deleteAllExcept(const QSet<QString> &keptPaths, const QDateTime &keepModifiedAfter,
                                 const std::function<bool(qint64)> &writerEnded)
{
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    if (!container.exists()) {
        Log::error(QStringLiteral("The shared container cannot be listed."));
        return;
    }
    deleteNamedExcept(container, sharedFilePrefix, keptPaths, keepModifiedAfter, writerEnded);
}

void TemporaryFile::deleteAllExcept(const QSet<QString> &keptPaths, const QDateTime &keepModifiedAfter,
                                    const std::function<bool(qint64)> &writerEnded)
{
    const QString folder = Platform::FileLocations::temporary();
    // QDir turns an empty path into the working directory, which must not be swept.
    if (!folder.isEmpty())
        deleteNamedExcept(QDir(folder), temporaryFilePrefix, keptPaths, keepModifiedAfter, writerEnded);
}

TemporaryFile TemporaryFile::body()
{
    return TemporaryFile(bodyName(temporaryFilePrefix));
}

TemporaryFile::TemporaryFile(const std::optional<QString> &named)
{
    const QDir temporary(Platform::FileLocations::temporary());
    location = QUrl::fromLocalFile(temporary.filePath(named ? *named : temporaryFilePrefix + StringExt::uuid()));
}
