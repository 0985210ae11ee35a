#pragma once

#include <QString>

#include <functional>

class UIViewController;

// The share program's error alerts: on a later turn of the main queue, an alert with one action on the screen, whose
// action then runs `afterwards` on the screen if it is still there.
namespace ErrorAlert {

void show(UIViewController &screen, const QString &title, const QString &message, const QString &actionTitle,
          std::function<void(UIViewController &)> afterwards);

} // namespace ErrorAlert
