#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

// Media files that belong to the program: captures and copies of picked files, kept in a folder of its shared container. The
// upload queue deletes the files it was given once their posts leave it, so it is only ever given these, never a
// person's own file. Every file gets a name of its own, so no later capture or copy replaces an earlier one.
namespace OwnedMediaFiles {

// The folder the files are kept in (made when missing).
QString folder();

// A new, unused path in the folder ending in ".<extension>" (no extension when empty).
QString newPath(const QString &extension);

// The extension that the file's content calls for ("jpg" for JPEG bytes whatever the name says), else the name's
// own; empty when neither tells.
QString realExtension(const QString &path);

// A copy of the file, named with its real extension; none when it cannot be read or written.
std::optional<QString> copy(const QString &source);

// The bytes written to a new file with that extension; none when the write fails (no partial file is left).
std::optional<QString> write(const QByteArray &bytes, const QString &extension);

} // namespace OwnedMediaFiles

} // namespace Platform
