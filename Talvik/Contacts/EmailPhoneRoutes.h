#pragma once

#include "Core/Model/Email.h"
#include "Platform/UI/UIRoute.h"

#include <optional>

class EmailAddressViewController;
class PhoneNumberViewController;

// An address editor opens at the address to change, or at none for a new one.
template <>
struct UIRoute<EmailAddressViewController> {
    using Input = std::optional<Email>;
};

// A number editor opens at the number to change, or at none for a new one.
template <>
struct UIRoute<PhoneNumberViewController> {
    using Input = std::optional<Phone>;
};
