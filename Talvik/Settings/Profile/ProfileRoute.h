#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/App/Account/Account.h"

class ProfileTableViewController;

// The relative's own page shows the profile of the account it was opened for.
template <>
struct UIRoute<ProfileTableViewController> {
    using Input = AccountRef;
};
