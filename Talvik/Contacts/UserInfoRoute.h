#pragma once

#include "Core/Model/User.h"
#include "Platform/UI/UIRoute.h"
#include "Talvik/App/Account/Account.h"

class UserInfoViewController;

// The profile details of one person, the logged-in relative or a contact, for the account it was opened for.
struct UserInfoInput {
    AccountRef account;
    UserPtr user;
};

template <>
struct UIRoute<UserInfoViewController> {
    using Input = UserInfoInput;
};
