#pragma once

#include "Core/Model/User.h"
#include "Platform/UI/UIRoute.h"

class UserInfoViewController;

// The profile details of one person: the logged-in relative or a contact.
template <>
struct UIRoute<UserInfoViewController> {
    using Input = UserPtr;
};
