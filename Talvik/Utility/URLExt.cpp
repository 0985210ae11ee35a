#include "Talvik/Utility/URLExt.h"

#include <QUrl>

QHash<QString, QString> URLExt::queryParameters(const QUrl &url)
{
    QHash<QString, QString> parameters;
    // The fully encoded form keeps escaped delimiters escaped until each part is on its own.
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QStringView pair : QStringView(query).split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = QUrl::fromPercentEncoding(pair.left(equals).toUtf8());
        if (parameters.contains(key))
            continue;
        parameters.insert(key, QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8()));
    }
    return parameters;
}
