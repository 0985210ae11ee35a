/*
 * Converts raw bytes to the crypto module's type, hexadecimal text, a digest or a JSON object.
 */
#include "Core/Extension/DataExt.h"

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Module/Crypto/Sha.h"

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
    // Copies the digest, so the result doesn't depend on the local buffer.
    return QByteArray(reinterpret_cast<const char *>(digest.data()), static_cast<qsizetype>(digest.size()));
}

std::optional<QJsonObject> json(const QByteArray &data)
{
    const std::optional<QJsonValue> value = JSONDecoder::parse(data);
    // Valid JSON such as [1,2] also ends here, because its top level is an array.
    if (!value || !value->isObject())
        return std::nullopt;
    return value->toObject();
}

} // namespace DataExt
