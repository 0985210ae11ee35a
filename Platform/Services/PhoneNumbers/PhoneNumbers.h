#pragma once

#include <string>

// The libphonenumber code lives in a module of its own, loaded on the first parse: the library and what it brings
// (protobuf, eight absl libraries) then cost nothing to a start that formats no number. The module takes and gives
// standard strings only, so it needs nothing of the program that loads it.
namespace Platform::PhoneNumbers {

// A number as the module parsed it; only the module knows what is inside.
struct Number;

// The module's entry points, by these names. Parse gives null when the text is no phone number; what it gives is
// freed with Release. Format's `format` is PhoneNumberUtility::Format's value; it says whether it gave any text.
using Parse = Number *(*)(const std::string &number, const std::string &defaultRegion);
using Format = bool (*)(const Number &number, int format, std::string &formatted);
using Release = void (*)(Number *number);
inline constexpr const char *parseName = "talvikPhoneNumberParse";
inline constexpr const char *formatName = "talvikPhoneNumberFormat";
inline constexpr const char *releaseName = "talvikPhoneNumberRelease";

} // namespace Platform::PhoneNumbers
