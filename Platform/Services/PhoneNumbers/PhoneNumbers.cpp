// The module that parses and formats phone numbers with libphonenumber (see PhoneNumbers.h).
#include "Platform/Services/PhoneNumbers/PhoneNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <iterator>
#include <memory>

namespace Platform::PhoneNumbers {

struct Number {
    i18n::phonenumbers::PhoneNumber number;
};

namespace {

using i18n::phonenumbers::PhoneNumberUtil;

// In the order of PhoneNumberUtility::Format.
constexpr PhoneNumberUtil::PhoneNumberFormat libraryFormats[] = {PhoneNumberUtil::E164, PhoneNumberUtil::INTERNATIONAL,
                                                                 PhoneNumberUtil::NATIONAL, PhoneNumberUtil::RFC3966};

} // namespace

extern "C" __attribute__((visibility("default"))) Number *talvikPhoneNumberParse(const std::string &number,
                                                                                 const std::string &defaultRegion)
{
    auto parsed = std::make_unique<Number>();
    if (PhoneNumberUtil::GetInstance()->Parse(number, defaultRegion, &parsed->number)
        != PhoneNumberUtil::NO_PARSING_ERROR)
        return nullptr;
    return parsed.release();
}

extern "C" __attribute__((visibility("default"))) bool talvikPhoneNumberFormat(const Number &number, int format,
                                                                               std::string &formatted)
{
    const auto libraryFormat =
        format >= 0 && format < int(std::size(libraryFormats)) ? libraryFormats[format] : PhoneNumberUtil::NATIONAL;
    formatted.clear();
    PhoneNumberUtil::GetInstance()->Format(number.number, libraryFormat, &formatted);
    return !formatted.empty();
}

extern "C" __attribute__((visibility("default"))) void talvikPhoneNumberRelease(Number *number)
{
    delete number;
}

} // namespace Platform::PhoneNumbers
