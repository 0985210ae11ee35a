#pragma once

#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewController.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class UIWindow;

// Shows a controller above everything, wherever the app is: from the root of a window of its own (the safe
// window) just below the status bar's level. The controller keeps its window until destroySafeWindow() or until
// the controller itself goes. Alerts drop their window when they disappear.
namespace TopLevelPresentable {

constexpr double defaultCornerRadius = 50;

void present(const UIViewController::Ptr &self, bool animated = true, bool blurred = false,
             std::optional<QRect> frame = std::nullopt, std::optional<double> cornerRadius = std::nullopt,
             std::function<void()> completion = {});
// Attaches the window to `self` and presents `controller` from its root.
void present(const UIViewController::Ptr &self, const UIViewController::Ptr &controller, bool animated, bool blurred,
             std::optional<QRect> frame, std::optional<double> cornerRadius, std::function<void()> completion);

// Shows `self` in a desktop window of its own (a call, which the person may resize, maximise or minimise beside the
// app's window), presented full screen from the window's root. The window is `self`'s safe window and goes once
// `self` has been dismissed. With `heldAtMost` the window is held back from the desktop until `self` releases it
// (UIWindow::releaseDesktopWindow), at the latest after that long.
void presentInDesktopWindow(const UIViewController::Ptr &self, const QSize &size, const QString &title,
                            bool animated = true, std::function<void()> completion = {},
                            std::optional<std::chrono::milliseconds> heldAtMost = std::nullopt);

void setSafeWindow(UIViewController &self, std::shared_ptr<UIWindow> window);
std::shared_ptr<UIWindow> safeWindow(const UIViewController &self);
// Hides the attached window, then drops it and every other attachment of `self`.
void destroySafeWindow(UIViewController &self);

} // namespace TopLevelPresentable
