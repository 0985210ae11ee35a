/*
 * Translates between the bytes and texts of HTTP messages and Qt values. Each function works alone
 * on its arguments and keeps no state between calls. Parsers that can refuse their input return an
 * empty optional and no partial result, while parseForm takes whatever it is given. parseMultipart
 * reads both its boundary and the fields of each part through headerParameter.
 */
#include "tools/devbackend/Wire.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace DevBackend::Wire {

QString apiDate(qint64 msecsSinceEpoch)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, QTimeZone::utc());
    // Qt formats down to the millisecond, so the last three fraction digits are literal zeros:
    // 1500 becomes "1970-01-01T00:00:01.500000+00:00".
    return date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000+00:00");
}

std::optional<qint64> parseDate(const QString &text)
{
    // Group 1 is the day, group 2 the time, group 3 the fraction. The anchors refuse trailing
    // text, so another offset such as "+02:00" gives no date instead of a shifted one.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})(?:T(\d{2}:\d{2}:\d{2})(?:\.(\d{1,9}))?)?(?:\+00:00|Z)?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    // Pads or cuts to exactly three digits: "5" becomes "500", "123456" becomes "123", and no
    // fraction becomes "000".
    const QString fraction = (m.captured(3) + QStringLiteral("000")).left(3);
    const QTime time = m.captured(2).isEmpty() ? QTime(0, 0)
                                               : QTime::fromString(m.captured(2) + QLatin1Char('.') + fraction,
                                                                   QStringLiteral("HH:mm:ss.zzz"));
    // The pattern counts digits only; a day such as 2024-02-30 or an hour such as 25 is caught
    // here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Built in UTC directly: read as local time first, an hour the local clocks skip would not exist.
    return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
}

QHash<QString, QString> parseForm(const std::string &body)
{
    QHash<QString, QString> out;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            // Without "=" the whole pair is the name and the value is empty. Only the first "="
            // splits, so "a=b=c" gives "a" the value "b=c".
            const std::string name = pair.substr(0, eq);
            const std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            // Decoding comes after splitting, so an encoded "%26" or "%3D" inside a value cannot
            // end it early.
            out.insert(QString::fromStdString(httplib::detail::decode_url(name, true)),
                       QString::fromStdString(httplib::detail::decode_url(value, true)));
        }
        start = end + 1;
    }
    return out;
}

QString queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

namespace {

QString headerParameter(const QString &header, const QString &name)
{
    // The name must follow the start or a ";", which keeps "name" from matching inside
    // "filename=". It enters the pattern unescaped, so pass plain words only.
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=(\"([^\"]*)\"|[^;]*)").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(header);
    if (!m.hasMatch())
        return {};
    // Group 2 is null only when the value had no quotes; a quoted empty value is empty but not
    // null, and so does not come back as its two quote marks.
    return m.captured(2).isNull() ? m.captured(1).trimmed() : m.captured(2);
}

} // namespace

std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QString &contentType)
{
    if (!contentType.trimmed().startsWith(QStringLiteral("multipart/form-data"), Qt::CaseInsensitive))
        return std::nullopt;
    const QString boundaryText = headerParameter(contentType, QStringLiteral("boundary"));
    if (boundaryText.isEmpty() || boundaryText.size() > 200)
        return std::nullopt;
    const QByteArray delimiter = "--" + boundaryText.toUtf8();

    QList<MultipartPart> parts;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return std::nullopt;
    // At the top of each round `at` stands on the first dash of a delimiter. Only the closing
    // delimiter leads to a result; a body that ends earlier gives none, even after complete parts.
    while (true) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", at);
        if (headerEnd < 0)
            return std::nullopt;
        MultipartPart part;
        for (const QByteArray &line : body.mid(at, headerEnd - at).split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString name = text.left(colon).trimmed().toLower();
            const QString value = text.mid(colon + 1).trimmed();
            if (name == QLatin1String("content-disposition")) {
                part.name = headerParameter(value, QStringLiteral("name"));
                part.filename = headerParameter(value, QStringLiteral("filename"));
            } else if (name == QLatin1String("content-type")) {
                part.contentType = value;
            }
        }
        const qsizetype dataStart = headerEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so data that ends in its own
        // line break keeps it.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return std::nullopt;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // Skips that line break to land on the dashes again: with `next` at 100, `at` becomes 102.
        at = next + 2;
    }
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString randomToken(int length)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    out.reserve(length);
    // The alphabet has 26 + 26 + 10 = 62 characters, and bounded(62) yields 0 to 61, so the
    // terminating zero is never picked. Change both together. The system generator draws from the
    // operating system's random source.
    for (int i = 0; i < length; ++i)
        out.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(62)]));
    return out;
}

} // namespace DevBackend::Wire
