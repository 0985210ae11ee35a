#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The "tel:" and "sms:" links of a person's number. A number is taken only when it holds digits and nothing but
// digits, a leading "+" and the separators people write (blanks, hyphens, dots, parentheses); the link carries the
// digits and the "+" alone. Anything else gives no link, so no text from a profile can reach the desktop's
// handler as anything but a number.
namespace PhoneLink {

std::optional<QUrl> call(const std::optional<QString> &number);
std::optional<QUrl> message(const std::optional<QString> &number);

// The dialable digits with their leading "+"; none for a number that is not one.
std::optional<QString> dialable(const std::optional<QString> &number);

} // namespace PhoneLink
