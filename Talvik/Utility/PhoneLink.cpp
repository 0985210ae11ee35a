/*
 * Reduces a written phone number to its digits and an optional leading plus, then puts a link
 * scheme in front. Both link builders go through dialable, so a number it refuses gives neither
 * link.
 */
#include "Talvik/Utility/PhoneLink.h"

namespace PhoneLink {

std::optional<QString> dialable(const std::optional<QString> &number)
{
    if (!number)
        return std::nullopt;
    const QString text = number->trimmed();
    QString digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Separators are skipped, so "(+49) 30-12" gives "+493012". A plus after a digit falls
        // through to the refusal.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (c == QLatin1Char('+') && digits.isEmpty())
            digits.append(c);
        else if (!QStringLiteral(" -.()").contains(c))
            return std::nullopt;
    }
    // The plus is not counted, so a lone "+" is no number.
    const qsizetype count = digits.startsWith(QLatin1Char('+')) ? digits.size() - 1 : digits.size();
    if (count == 0)
        return std::nullopt;
    return digits;
}

std::optional<QUrl> call(const std::optional<QString> &number)
{
    const auto digits = dialable(number);
    if (!digits)
        return std::nullopt;
    return QUrl(QStringLiteral("tel:") + *digits);
}

std::optional<QUrl> message(const std::optional<QString> &number)
{
    const auto digits = dialable(number);
    if (!digits)
        return std::nullopt;
    return QUrl(QStringLiteral("sms:") + *digits);
}

} // namespace PhoneLink
