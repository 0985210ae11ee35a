/*
 * Turns a raw phone number into display text by parsing it for a region and formatting the result.
 */
#include "Core/Module/PhoneNumber/PhoneNumberFormatter.h"

#include "Platform/Services/PhoneNumberUtility.h"

namespace PhoneNumberFormatter {

std::optional<QString> format(const std::optional<QString> &number, const QString &forRegion,
                              PhoneNumberFormat withFormat)
{
    if (!number)
        return std::nullopt;
    const Platform::PhoneNumberUtility utility;
    const auto parsed = utility.parse(*number, forRegion);
    if (!parsed)
        return std::nullopt;
    // The cast goes by value, so PhoneNumberFormat has to keep the utility's numbering, for
    // example national as 2.
    return utility.format(*parsed, static_cast<Platform::PhoneNumberUtility::Format>(withFormat));
}

} // namespace PhoneNumberFormatter
