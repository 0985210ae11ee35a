#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace Platform {

// Phone-number parsing and formatting over libphonenumber; the library stays behind this interface, in a module loaded
// on the first parse. When the module cannot be loaded no text parses, and the log says why.
class PhoneNumberUtility {
public:
    enum class Format { e164 = 0, international = 1, national = 2, rfc3966 = 3 };

    // A number as the parser understood it.
    class ParsedNumber;

    PhoneNumberUtility();
    ~PhoneNumberUtility();

    // None when the text is no phone number; `defaultRegion` applies when it has no country calling code.
    std::shared_ptr<const ParsedNumber> parse(const QString &number, const QString &defaultRegion) const;
    std::optional<QString> format(const ParsedNumber &number, Format format) const;
};

} // namespace Platform
