#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A "tel:" or "sms:" link for a stored number. Only digits, a leading "+" and the usual separators (blanks, "-",
// ".", "/", brackets) make a number: anything else (letters, ";", "?", "#", "%") could steer the desktop's handler,
// so such a number gives no link. The separators are left out of the link.
namespace PhoneLink {

std::optional<QUrl> make(const QString &scheme, const std::optional<QString> &number);

} // namespace PhoneLink
