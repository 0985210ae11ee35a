#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string>

// The wire forms the app's client speaks: form bodies in, JSON replies out, dates in the API forms.
namespace DevBackend::Wire {

// A reply date: "yyyy-MM-ddTHH:mm:ss.SSS000+00:00" (UTC, six fraction digits, never "Z").
QString apiDate(qint64 msecsSinceEpoch);
// A date the client sends: "yyyy-MM-ddTHH:mm:ss.SSSSSS" with or without "+00:00" or "Z", without a fraction, or a
// ten-character day; read as UTC, to the millisecond. None for anything else (and for the empty text).
std::optional<qint64> parseDate(const QString &text);

// The fields of an application/x-www-form-urlencoded body ("+" is a space); a repeated name keeps its last value.
QHash<QString, QString> parseForm(const std::string &body);

// Percent-encodes a query value (unreserved characters stay).
QString queryValue(const QString &text);

struct MultipartPart {
    QString name;
    QString filename;
    QString contentType;
    QByteArray data;
};
// The parts of a multipart/form-data body; the boundary may be quoted in the header. None when the body does not
// follow the boundary it names.
std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QString &contentType);

QByteArray json(const QJsonObject &object);

// A random token of letters and digits.
QString randomToken(int length);

} // namespace DevBackend::Wire
