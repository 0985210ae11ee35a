#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/App/Account/Account.h"

class UsageTableViewController;

// The usage screen shows the contacts and the usage of the account it was opened for.
template <>
struct UIRoute<UsageTableViewController> {
    using Input = AccountRef;
};
