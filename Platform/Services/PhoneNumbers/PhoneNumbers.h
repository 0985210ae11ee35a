#pragma once

#include <QObject>

#include <memory>
#include <string>

// The libphonenumber code lives in a module of its own, loaded on the first parse: the library and what it brings
// (protobuf, eight absl libraries) then cost nothing to a start that formats no number. The module is a Qt plug-in
// that takes and gives standard strings only, so it needs nothing of the program that loads it.
namespace Platform::PhoneNumbers {

// A number as the module parsed it; only the module knows what is inside.
class Number {
public:
    virtual ~Number() = default;
};

// What the module offers through its one object, which lives as long as the program.
class Library {
public:
    virtual ~Library() = default;
    // Null when the text is no phone number.
    virtual std::unique_ptr<Number> parse(const std::string &number, const std::string &defaultRegion) = 0;
    // `format` is PhoneNumberUtility::Format's value; whether it gave any text.
    virtual bool format(const Number &number, int format, std::string &formatted) = 0;
};

} // namespace Platform::PhoneNumbers

#define PLATFORM_PHONE_NUMBERS_LIBRARY_IID "platform.PhoneNumbers.Library/1"
Q_DECLARE_INTERFACE(Platform::PhoneNumbers::Library, PLATFORM_PHONE_NUMBERS_LIBRARY_IID)
