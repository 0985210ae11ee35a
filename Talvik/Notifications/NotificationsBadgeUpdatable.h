#pragma once

#include <memory>

class BadgeBarButtonItem;
class UIBarButtonItem;
class UIViewController;

// The feed's notifications bar button: a bell that carries the server's unread count and opens the notification
// list. It follows `notificationsUpdate` for as long as it lives.
namespace NotificationsBadgeUpdatable {

std::shared_ptr<UIBarButtonItem> makeBarButtonItem(UIViewController &owner);
// The bell's look for the current unread count: outlined without badge below 1, filled with the count otherwise.
void updateNotificationsIcon(BadgeBarButtonItem &item);

} // namespace NotificationsBadgeUpdatable
