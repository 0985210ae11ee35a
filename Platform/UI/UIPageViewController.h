#pragma once

#include "Platform/UI/UIViewController.h"

#include <functional>
#include <vector>

class UIFillView;
class UIPageViewController;

class UIPageViewControllerDataSource {
public:
    virtual ~UIPageViewControllerDataSource() = default;
    virtual UIViewController::Ptr viewControllerBefore(UIPageViewController &, UIViewController &) = 0;
    virtual UIViewController::Ptr viewControllerAfter(UIPageViewController &, UIViewController &) = 0;
};

class UIPageViewControllerDelegate {
public:
    virtual ~UIPageViewControllerDelegate() = default;
    virtual void willTransitionTo(UIPageViewController &, const std::vector<UIViewController::Ptr> &) { }
    virtual void didFinishAnimating(UIPageViewController &, bool /*finished*/,
                                    const std::vector<UIViewController::Ptr> & /*previousViewControllers*/,
                                    bool /*transitionCompleted*/)
    {
    }
};

// Pages of screens turned one at a time. The user turns pages with the arrow keys or a sideways wheel (a touchpad
// swipe); the data source gives the neighbours and the delegate hears about turns by the user (not those set in
// code, as on the platform).
class UIPageViewController : public UIViewController {
    Q_OBJECT
public:
    enum class NavigationDirection { forward, reverse };

    std::vector<Ptr> viewControllers() const { return current ? std::vector<Ptr>{current} : std::vector<Ptr>{}; }
    void setViewControllers(const std::vector<Ptr> &controllers, NavigationDirection direction, bool animated,
                            std::function<void(bool)> completion = {});
    void setDataSource(UIPageViewControllerDataSource *source) { dataSource = source; }
    void setDelegate(UIPageViewControllerDelegate *delegate) { pageDelegate = delegate; }

    // A turn by the user; false when there is no page that way.
    bool turn(NavigationDirection direction);

protected:
    void loadView() override;
    std::vector<UIViewController *> childrenOnScreen() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const Ptr &page, NavigationDirection direction, bool animated, std::function<void()> done);

    Ptr current;
    UIFillView *stage = nullptr;
    UIPageViewControllerDataSource *dataSource = nullptr;
    UIPageViewControllerDelegate *pageDelegate = nullptr;
};
