#pragma once

#include "Platform/UI/UIRoute.h"
#include "Talvik/App/Account/Account.h"

class NotificationsTableViewController;

// The notification centre lists the notifications of the account it was opened for.
template <>
struct UIRoute<NotificationsTableViewController> {
    using Input = AccountRef;
};
