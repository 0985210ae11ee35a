/*
 * Turns request parameters into a form body. encode sets the header and hands the parameters to
 * body, which takes each value's text from text and escapes names and values with percentEncode. A
 * value without a text form stops the whole encoding, and the failure travels back through encode
 * in place of a request.
 */
#include "Core/API/Encoding/FormEncoding.h"

#include <QLocale>

namespace {

bool isFormSafe(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
           || c == '.' || c == '_';
}

} // namespace

// Works on UTF-8 bytes, not characters: "a b+é" becomes "a+b%2B%C3%A9".
QByteArray FormEncoding::percentEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // The worst case is three output characters for each byte, so the buffer never has to grow.
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside the hex
        // table.
        const auto c = static_cast<unsigned char>(ch);
        if (isFormSafe(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::optional<QString> FormEncoding::text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return QString::number(value.toLongLong());
    // Kept apart from the signed types because the upper half of the 64-bit unsigned range doesn't
    // fit a signed number.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        // Covers lists and maps, and an invalid value too, which body therefore has to skip before
        // it asks for the text.
        return std::nullopt;
    }
}

Platform::Result<QByteArray, QString> FormEncoding::body(const Platform::Parameters &parameters)
{
    QByteArray out;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // An absent optional is left out, not sent empty.
        if (!it.value().isValid() || it.value().typeId() == QMetaType::Nullptr)
            continue;
        const std::optional<QString> value = text(it.value());
        if (!value)
            return Platform::Result<QByteArray, QString>::failure(
                QStringLiteral("The field %1 has no form-encoded text form.").arg(it.key()));
        // Tests the output rather than the position, so a skipped first field leaves no leading
        // "&". A written field adds at least its "=", so the output is not empty after it.
        if (!out.isEmpty())
            out += '&';
        out += percentEncode(it.key());
        out += '=';
        out += percentEncode(*value);
    }
    return Platform::Result<QByteArray, QString>::success(out);
}

Platform::Result<Platform::URLRequest, QString>
FormEncoding::encode(Platform::URLRequest request, const std::optional<Platform::Parameters> &parameters) const
{
    // The only content type of the request, without a charset.
    request.setHeader(QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded"));
    // No parameters leaves the request's body as it came, whereas an empty set replaces it with an
    // empty one.
    if (!parameters)
        return Platform::Result<Platform::URLRequest, QString>::success(std::move(request));
    Platform::Result<QByteArray, QString> encoded = body(*parameters);
    if (!encoded)
        return Platform::Result<Platform::URLRequest, QString>::failure(encoded.error());
    request.setBody(std::move(encoded).value());
    return Platform::Result<Platform::URLRequest, QString>::success(std::move(request));
}
