#include "Core/Extension/DataExt.h"

#include "Core/Module/Crypto/Sha.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace DataExt {

Bytes bytes(const QByteArray &data)
{
    return Bytes(data.begin(), data.end());
}

QString hexString(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

QByteArray sha(const QByteArray &data)
{
    const Bytes digest = Sha().update(data, true);
    return QByteArray(reinterpret_cast<const char *>(digest.data()), static_cast<qsizetype>(digest.size()));
}

std::optional<QJsonObject> json(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace DataExt
