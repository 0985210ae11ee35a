#pragma once

#include "Core/Module/Crypto/Bytes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace DataExt {

Bytes bytes(const QByteArray &data);

// Two lowercase hexadecimal digits per byte, no separators.
QString hexString(const QByteArray &data);

// The 20-byte SHA-1 digest of the data, as raw bytes.
QByteArray sha(const QByteArray &data);

// The data read as JSON when its top level is an object; none for anything else or for invalid JSON.
std::optional<QJsonObject> json(const QByteArray &data);

} // namespace DataExt
