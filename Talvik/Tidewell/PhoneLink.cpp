/*
 * Turns a stored number into a link of the given scheme, or into nothing when it holds no usable
 * digits.
 */
#include "Talvik/Tidewell/PhoneLink.h"

namespace PhoneLink {

std::optional<QUrl> make(const QString &scheme, const std::optional<QString> &number)
{
    if (!number)
        return std::nullopt;
    QString digits;
    // With the scheme "tel", "+1 (23) 4-5" gives "tel:+12345", while "1+2" gives nothing because
    // the "+" comes after a digit.
    for (const QChar c : number->trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c == QLatin1Char('+') && digits.isEmpty())
            digits += c;
        else if (!QStringLiteral(" -./()").contains(c))
            return std::nullopt;
    }
    if (digits.isEmpty() || digits == QLatin1String("+"))
        return std::nullopt;
    return QUrl(scheme + QLatin1Char(':') + digits, QUrl::StrictMode);
}

} // namespace PhoneLink
