/*
 * Passes parsing and formatting on to the phone-number module, turning Qt strings into standard
 * ones and back. parse wraps the module's number in an opaque ParsedNumber, which format later
 * unwraps. A missing module and an unreadable text both come back from parse as null.
 */
#include "Platform/Services/PhoneNumberUtility.h"

#include "Platform/Foundation/Module.h"
#include "Platform/Services/PhoneNumbers/PhoneNumbers.h"

namespace Platform {

namespace {

// Loaded on the first parse; null when the module could not be loaded.
PhoneNumbers::Library *phoneNumbersModule()
{
    // Looked up once; a failed load stays null for the rest of the process.
    static PhoneNumbers::Library *const module =
        moduleInterface<PhoneNumbers::Library>(QStringLiteral(PLATFORM_PHONE_NUMBERS_MODULE));
    return module;
}

} // namespace

// Keeps the module's type out of the public header.
class PhoneNumberUtility::ParsedNumber {
public:
    std::unique_ptr<PhoneNumbers::Number> number;
};

PhoneNumberUtility::PhoneNumberUtility() = default;
PhoneNumberUtility::~PhoneNumberUtility() = default;

std::shared_ptr<const PhoneNumberUtility::ParsedNumber> PhoneNumberUtility::parse(const QString &number,
                                                                                  const QString &defaultRegion) const
{
    PhoneNumbers::Library *module = phoneNumbersModule();
    if (!module)
        return nullptr;
    std::unique_ptr<PhoneNumbers::Number> parsed = module->parse(number.toStdString(), defaultRegion.toStdString());
    if (!parsed)
        return nullptr;
    return std::make_shared<ParsedNumber>(ParsedNumber{std::move(parsed)});
}

std::optional<QString> PhoneNumberUtility::format(const ParsedNumber &number, Format format) const
{
    // A parsed number exists only once the module has loaded.
    std::string formatted;
    // The enum's number crosses as an int, so its values must stay in step with the module's table
    // of formats.
    if (!phoneNumbersModule()->format(*number.number, static_cast<int>(format), formatted))
        return std::nullopt;
    return QString::fromStdString(formatted);
}

} // namespace Platform
