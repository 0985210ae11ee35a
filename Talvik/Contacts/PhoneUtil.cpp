#include "Talvik/Contacts/PhoneUtil.h"

#include "Core/Module/PhoneNumber/PhoneNumberFormatter.h"

#include <QRegularExpression>

namespace PhoneUtil {

QString formatPhoneNumber(const QString &number, const QString &countryCode)
{
    const std::optional<QString> formatted =
        PhoneNumberFormatter::format(number, countryCode, PhoneNumberFormat::international);
    if (!formatted)
        return number;
    // Only the exact ten-digit layout is rewritten: a number of country code 1 that fits no pattern comes as "+1",
    // a blank and bare digits, and replacing its characters would overwrite a digit.
    static const QRegularExpression tenDigits(QStringLiteral("^\\+1 \\d{3}-\\d{3}-\\d{4}$"));
    if (!tenDigits.match(*formatted).hasMatch())
        return *formatted;
    QString text = *formatted;
    text[2] = QLatin1Char('(');
    text[6] = QLatin1Char(')');
    return text;
}

} // namespace PhoneUtil
