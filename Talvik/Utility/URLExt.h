#pragma once

#include <QHash>
#include <QString>

class QUrl;

namespace URLExt {

// The link's query as key and value texts. Each "&"-separated pair is split at its first "=", so a value keeps any
// further "=" (the padding of a token), and key and value are percent-decoded after splitting, so an escaped "&"
// or "=" stays inside its value. A "+" stays a "+". Pairs without "=" are dropped; a repeated key keeps its first
// value. No query gives an empty result.
QHash<QString, QString> queryParameters(const QUrl &url);

} // namespace URLExt
