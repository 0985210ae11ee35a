#pragma once

#include "Core/Module/File/Fileable.h"
#include "Platform/Foundation/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QIODevice;

// Why a file could not be read or copied.
struct FileError {
    QString message;
    QString localizedDescription() const { return message; }
};

// A file whose bytes can be read.
class FileReadable : public virtual Fileable {
public:
    // A not yet opened reader on the file; null when no file exists.
    std::unique_ptr<QFile> inputStream() const;
    // The whole content; none when no file exists; an error when the existing file cannot be read.
    Platform::Result<std::optional<QByteArray>, FileError> read() const;
};

// A file that can be written.
class FileWritable : public virtual Fileable {
public:
    // A writer opened on the file (created empty when missing), appending or writing from the start without
    // shortening the file; null when the file cannot be created or opened.
    std::unique_ptr<QFile> outputStream(bool append) const;

    // Writes the bytes; an absent value touches nothing. False when the file could not be created or written whole.
    bool write(const std::optional<QByteArray> &bytes, bool append = true) const;
    // Copies the other file's content into this one in chunks. Fails on a read error or a short write, never
    // leaving a silently truncated copy unreported; the number of bytes copied otherwise.
    Platform::Result<qint64, FileError> write(const FileReadable &other, bool append = true) const;

private:
    bool initialize() const;
};

class FileReadWritable : public FileReadable, public FileWritable { };

// Copies everything `input` delivers into `output`, `maxLength` bytes at a time; every chunk must be written whole.
Platform::Result<qint64, FileError> copyStream(QIODevice &input, QIODevice &output, qint64 maxLength = 1024);

// A file anywhere.
class File : public FileReadWritable {
public:
    explicit File(QUrl url)
        : location(std::move(url))
    {
    }
    QUrl url() const override { return location; }

private:
    QUrl location;
};

// A file at the top of the shared container, named "SharedFile-" and the given name or a new UUID.
class SharedFile : public FileReadWritable {
public:
    explicit SharedFile(const std::optional<QString> &named = std::nullopt);
    // An upload body this program writes, named after the process ("SharedFile-body-<process id>-<UUID>"), so that
    // the body of a program that has ended can be told from one a running program is writing.
    static SharedFile body();
    QUrl url() const override { return location; }

    // Removes every "SharedFile-" item of the container's top level; the app does this when it terminates.
    static void deleteAll();
    // The same, except the files at the given local paths (those a pending upload still needs) and, when a time is
    // given, the files modified after it, unless they are bodies whose writing process `writerEnded` says has ended.
    static void deleteAllExcept(const QSet<QString> &keptPaths, const QDateTime &keepModifiedAfter = QDateTime(),
                                const std::function<bool(qint64 processID)> &writerEnded = {});

private:
    QUrl location;
};

// A file in the temporary folder: the given name as it is, or "TemporaryFile-" and a new UUID.
class TemporaryFile : public FileReadWritable {
public:
    explicit TemporaryFile(const std::optional<QString> &named = std::nullopt);
    // An upload body this program writes: "TemporaryFile-body-<process id>-<UUID>" (see `SharedFile::body`).
    static TemporaryFile body();
    QUrl url() const override { return location; }

    // Removes every "TemporaryFile-" item of the temporary folder except the files at the given local paths and,
    // when a time is given, the files modified after it, unless they are bodies whose writer has ended.
    static void deleteAllExcept(const QSet<QString> &keptPaths, const QDateTime &keepModifiedAfter = QDateTime(),
                                const std::function<bool(qint64 processID)> &writerEnded = {});

private:
    QUrl location;
};
