#pragma once

#include <QString>

// How a stored phone number is shown.
namespace PhoneUtil {

// The international form, with the area code of a ten-digit number of country code 1 in parentheses
// ("+1(503)555-0101"); the number as given when it does not parse.
QString formatPhoneNumber(const QString &number, const QString &countryCode = QStringLiteral("US"));

} // namespace PhoneUtil
