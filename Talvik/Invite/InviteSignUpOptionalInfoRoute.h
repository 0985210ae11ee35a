#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/Invite/InviteInfo.h"

class InviteSignUpOptionalInfoViewController;

// The sign-up's second step starts from what the first confirmed.
template <>
struct UIRoute<InviteSignUpOptionalInfoViewController> {
    using Input = RequiredInviteInfo;
};
