#pragma once

#include "Core/Model/User.h"
#include "Platform/UI/UIRoute.h"
#include "Talvik/App/Account/Account.h"

#include <optional>

class ContactDetailTableViewController;

// A contact's page shows one person for the account it was opened for: the person as the contacts list holds them,
// or only their id, looked up among that account's contacts.
struct ContactDetailInput {
    AccountRef account;
    UserPtr user;
    std::optional<qint64> userID;
};

template <>
struct UIRoute<ContactDetailTableViewController> {
    using Input = ContactDetailInput;
};
