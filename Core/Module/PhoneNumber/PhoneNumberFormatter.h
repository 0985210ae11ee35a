#pragma once

#include <QString>

#include <optional>

// The number format kinds, with the values the formatter takes.
enum class PhoneNumberFormat { e164 = 0, international = 1, national = 2, rfc3966 = 3 };

namespace PhoneNumberFormatter {

// The number formatted for display; `forRegion` applies when the number has no country calling code. None when
// there is no number or it does not parse; never logs.
std::optional<QString> format(const std::optional<QString> &number, const QString &forRegion = QStringLiteral("US"),
                              PhoneNumberFormat withFormat = PhoneNumberFormat::national);

} // namespace PhoneNumberFormatter
