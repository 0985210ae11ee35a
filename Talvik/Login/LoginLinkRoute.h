/*
 * Makes LoginInfo the input a route to LoginLinkViewController takes.
 */
#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/Login/LoginInfo.h"

class LoginLinkViewController;

template <>
struct UIRoute<LoginLinkViewController> {
    using Input = LoginInfo;
};
