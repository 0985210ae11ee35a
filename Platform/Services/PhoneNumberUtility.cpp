#include "Platform/Services/PhoneNumberUtility.h"

#include "Platform/Foundation/Module.h"
#include "Platform/Services/PhoneNumbers/PhoneNumbers.h"

namespace Platform {

namespace {

struct PhoneNumbersModule {
    PhoneNumbers::Parse parse = nullptr;
    PhoneNumbers::Format format = nullptr;
    PhoneNumbers::Release release = nullptr;
};

// Loaded on the first parse; every entry point null when the module could not be loaded.
const PhoneNumbersModule &phoneNumbersModule()
{
    static const PhoneNumbersModule module = [] {
        const QString path = QStringLiteral(TALVIK_PHONE_NUMBERS_MODULE);
        PhoneNumbersModule loaded{
            reinterpret_cast<PhoneNumbers::Parse>(moduleFunction(path, PhoneNumbers::parseName)),
            reinterpret_cast<PhoneNumbers::Format>(moduleFunction(path, PhoneNumbers::formatName)),
            reinterpret_cast<PhoneNumbers::Release>(moduleFunction(path, PhoneNumbers::releaseName))};
        if (!loaded.parse || !loaded.format || !loaded.release)
            return PhoneNumbersModule{};
        return loaded;
    }();
    return module;
}

} // namespace

class PhoneNumberUtility::ParsedNumber {
public:
    std::unique_ptr<PhoneNumbers::Number, PhoneNumbers::Release> number;
};

PhoneNumberUtility::PhoneNumberUtility() = default;
PhoneNumberUtility::~PhoneNumberUtility() = default;

std::shared_ptr<const PhoneNumberUtility::ParsedNumber> PhoneNumberUtility::parse(const QString &number,
                                                                                  const QString &defaultRegion) const
{
    const PhoneNumbersModule &module = phoneNumbersModule();
    if (!module.parse)
        return nullptr;
    PhoneNumbers::Number *parsed = module.parse(number.toStdString(), defaultRegion.toStdString());
    if (!parsed)
        return nullptr;
    return std::make_shared<ParsedNumber>(ParsedNumber{{parsed, module.release}});
}

std::optional<QString> PhoneNumberUtility::format(const ParsedNumber &number, Format format) const
{
    // A parsed number exists only once the module has loaded.
    std::string formatted;
    if (!phoneNumbersModule().format(*number.number, static_cast<int>(format), formatted))
        return std::nullopt;
    return QString::fromStdString(formatted);
}

} // namespace Platform
