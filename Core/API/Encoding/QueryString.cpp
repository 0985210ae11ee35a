/*
 * Writes parameters as an RFC 3986 query string, sharing the value texts of FormEncoding but not
 * its escaping: a space becomes %20 instead of "+", "*" is escaped and "~" stays.
 */
#include "Core/API/Encoding/QueryString.h"

#include "Core/API/Encoding/FormEncoding.h"

bool CharacterSetExt::isRfc3986Unreserved(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.'
           || u == u'_' || u == u'~';
}

namespace {

QString rfc3986Encoded(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 3);
    for (const char ch : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up belong to multi-byte characters and are escaped one by one, so "é"
        // gives %C3%A9.
        if (c < 0x80 && CharacterSetExt::isRfc3986Unreserved(QChar(c))) {
            out += QChar(c);
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace

QString DictionaryExt::buildRfc3986QueryString(const QMap<QString, QVariant> &parameters)
{
    // QMap keeps its keys in QString order, which for ASCII names is byte order.
    QStringList pairs;
    pairs.reserve(parameters.size());
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // Nothing is dropped or refused here, unlike in FormEncoding::body: a value without a form
        // text falls back to QVariant's own conversion, so an invalid one gives "name=".
        const QString value = FormEncoding::text(it.value()).value_or(it.value().toString());
        pairs << rfc3986Encoded(it.key()) + QLatin1Char('=') + rfc3986Encoded(value);
    }
    return pairs.join(QLatin1Char('&'));
}
