#pragma once

#include <QString>

#include <functional>

namespace LocalizedString {

// The support number that the call-support texts show: the one the defaults hold, formatted for display. The texts
// read it on every use, so a number stored by a later device registration shows at once. Tests replace the reader.
using SupportPhoneProvider = std::function<QString()>;

// An empty provider restores the default.
void setSupportPhoneProvider(SupportPhoneProvider provider);
QString supportPhone();

} // namespace LocalizedString
