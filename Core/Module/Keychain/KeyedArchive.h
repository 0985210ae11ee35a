#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Reads the keyed archives (binary property lists) in which the previous client kept its keychain values. Only
// what those items hold is accepted: an archive whose root is a dictionary with text keys. Anything else, and any
// malformed or oversized input, is rejected as a whole.
namespace KeyedArchive {

// The root dictionary's entries; an entry whose value is not a text is present with no value. None when the bytes
// are not such an archive.
std::optional<QHash<QString, std::optional<QString>>> rootDictionary(const QByteArray &archive);

// The text under the key of the root dictionary; none when missing, not a text, or the archive is rejected.
std::optional<QString> textEntry(const QByteArray &archive, const QString &key);

} // namespace KeyedArchive
