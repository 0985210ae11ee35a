#pragma once

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"

#include <QString>

#include <functional>
#include <memory>

class UIImage;

// The app's own bar: white without a hairline after every layout pass, whatever bar tint its screens set.
class NavigationBar : public UINavigationBar {
    Q_OBJECT
public:
    using UINavigationBar::UINavigationBar;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void set(const QColor &color);
};

// A navigation controller whose bar is NavigationBar.
class NavigationBarNavigationController : public UINavigationController {
    Q_OBJECT
public:
    using UINavigationController::UINavigationController;

protected:
    UINavigationBar *makeNavigationBar() override { return new NavigationBar; }
};

namespace UINavigationBarExt {

QColor tint(const UINavigationBar *bar);
void setTint(UINavigationBar *bar, const QColor &color);
// At launch: every bar made afterwards is tinted grey.
void customize();
// See-through dark bar with white items while a photo or video fills the screen.
void prepareForMediaController(UINavigationBar *bar);
// Undoes the media and shadow looks, except translucency and the layer's clipping.
void revert(UINavigationBar *bar);
// A soft grey shadow under the bar.
void addShadow(UINavigationBar *bar);

} // namespace UINavigationBarExt

namespace UIBarButtonItemExt {

using Action = std::function<void()>;

// A round image button of this side (no image: an empty circle that still acts). Icon-only, so it carries the
// accessible name and tooltip given.
std::shared_ptr<UIBarButtonItem> image(const UIImage &image, Action action, int size = 32,
                                       const QString &accessibleName = {});
std::shared_ptr<UIBarButtonItem> dashboard(Action action);
std::shared_ptr<UIBarButtonItem> usage(Action action);
std::shared_ptr<UIBarButtonItem> games(Action action);
// The admin icon with the upper-case "Admin Tools" title beside it.
std::shared_ptr<UIBarButtonItem> dashboardWithText(Action action);

} // namespace UIBarButtonItemExt
