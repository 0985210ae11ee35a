// The module that parses and formats phone numbers with libphonenumber (see PhoneNumbers.h).
#include "Platform/Services/PhoneNumbers/PhoneNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <iterator>

namespace Platform::PhoneNumbers {

namespace {

using i18n::phonenumbers::PhoneNumberUtil;

// In the order of PhoneNumberUtility::Format.
constexpr PhoneNumberUtil::PhoneNumberFormat libraryFormats[] = {PhoneNumberUtil::E164, PhoneNumberUtil::INTERNATIONAL,
                                                                 PhoneNumberUtil::NATIONAL, PhoneNumberUtil::RFC3966};

// What callers hold as a plain Number; format casts back to this type to reach the library's
// value.
class ParsedNumber final : public Number {
public:
    i18n::phonenumbers::PhoneNumber number;
};

} // namespace

// The module's object, made by Qt's plug-in loader.
class PhoneNumberLibrary final : public QObject, public Library {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_PHONE_NUMBERS_LIBRARY_IID)
    Q_INTERFACES(Platform::PhoneNumbers::Library)
public:
    std::unique_ptr<Number> parse(const std::string &number, const std::string &defaultRegion) override
    {
        auto parsed = std::make_unique<ParsedNumber>();
        // Parse reports whether the text can be read as a number, not whether that number is in
        // use. On an error the half-filled object is freed and the caller gets null.
        if (PhoneNumberUtil::GetInstance()->Parse(number, defaultRegion, &parsed->number)
            != PhoneNumberUtil::NO_PARSING_ERROR)
            return nullptr;
        return parsed;
    }

    bool format(const Number &number, int format, std::string &formatted) override
    {
        // The index is checked before the table is read: 0 gives E164 and 3 gives RFC3966, while
        // -1 or 4 falls back to NATIONAL.
        const auto libraryFormat =
            format >= 0 && format < int(std::size(libraryFormats)) ? libraryFormats[format] : PhoneNumberUtil::NATIONAL;
        formatted.clear();
        // The cast is unchecked, so `number` must have come from this module's parse.
        PhoneNumberUtil::GetInstance()->Format(static_cast<const ParsedNumber &>(number).number, libraryFormat,
                                               &formatted);
        // Empty text is the one sign of failure passed on.
        return !formatted.empty();
    }
};

} // namespace Platform::PhoneNumbers

#include "PhoneNumbers.moc"
