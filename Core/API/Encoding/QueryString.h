#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace CharacterSetExt {
// The 66 unreserved characters of RFC 3986.
bool isRfc3986Unreserved(QChar c);
} // namespace CharacterSetExt

namespace DictionaryExt {
// "k1=v1&k2=v2" sorted by key, keys and values percent-encoded so that only RFC 3986 unreserved characters stay
// (a space is %20, "+" is %2B); no leading "?", empty for an empty map.
QString buildRfc3986QueryString(const QMap<QString, QVariant> &parameters);
} // namespace DictionaryExt
