#pragma once

#include "Core/Model/User.h"
#include "Platform/UI/UIRoute.h"

class ContactDetailTableViewController;

// A contact's page shows one person.
template <>
struct UIRoute<ContactDetailTableViewController> {
    using Input = UserPtr;
};
