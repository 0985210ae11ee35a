#include "Platform/Services/PhoneNumberUtility.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

namespace Platform {

class PhoneNumberUtility::ParsedNumber {
public:
    i18n::phonenumbers::PhoneNumber number;
};

PhoneNumberUtility::PhoneNumberUtility() = default;
PhoneNumberUtility::~PhoneNumberUtility() = default;

std::shared_ptr<const PhoneNumberUtility::ParsedNumber> PhoneNumberUtility::parse(const QString &number,
                                                                                  const QString &defaultRegion) const
{
    using i18n::phonenumbers::PhoneNumberUtil;
    auto parsed = std::make_shared<ParsedNumber>();
    const auto status =
        PhoneNumberUtil::GetInstance()->Parse(number.toStdString(), defaultRegion.toStdString(), &parsed->number);
    if (status != PhoneNumberUtil::NO_PARSING_ERROR)
        return nullptr;
    return parsed;
}

std::optional<QString> PhoneNumberUtility::format(const ParsedNumber &number, Format format) const
{
    using i18n::phonenumbers::PhoneNumberUtil;
    PhoneNumberUtil::PhoneNumberFormat libraryFormat = PhoneNumberUtil::NATIONAL;
    switch (format) {
    case Format::e164:
        libraryFormat = PhoneNumberUtil::E164;
        break;
    case Format::international:
        libraryFormat = PhoneNumberUtil::INTERNATIONAL;
        break;
    case Format::national:
        libraryFormat = PhoneNumberUtil::NATIONAL;
        break;
    case Format::rfc3966:
        libraryFormat = PhoneNumberUtil::RFC3966;
        break;
    }
    std::string formatted;
    PhoneNumberUtil::GetInstance()->Format(number.number, libraryFormat, &formatted);
    if (formatted.empty())
        return std::nullopt;
    return QString::fromStdString(formatted);
}

} // namespace Platform
