#pragma once

#include "Platform/UI/UIViewController.h"

class UIFillView;
class UINavigationBar;

// A stack of screens under a navigation bar. The top screen is on screen; pushing slides a new one in, popping
// slides it back out.
class UINavigationController : public UIViewController {
    Q_OBJECT
public:
    UINavigationController();
    explicit UINavigationController(Ptr rootViewController);

    std::vector<Ptr> viewControllers() const { return stack; }
    void setViewControllers(std::vector<Ptr> controllers, bool animated = false);
    Ptr topViewController() const { return stack.empty() ? nullptr : stack.back(); }
    // The top screen, or the screen this controller presents.
    Ptr visibleViewController() const;

    void pushViewController(const Ptr &controller, bool animated);
    Ptr popViewController(bool animated);
    std::vector<Ptr> popToRootViewController(bool animated);
    // The screens popped; none when `controller` is not on the stack or already on top.
    std::vector<Ptr> popToViewController(UIViewController *controller, bool animated);

    UINavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

protected:
    // The bar this controller shows, made on first use; a subclass names its own bar class here.
    virtual UINavigationBar *makeNavigationBar();
    void loadView() override;
    std::vector<UIViewController *> childrenOnScreen() const override;

private:
    void transition(const Ptr &from, const Ptr &to, bool animated, bool forward, std::vector<Ptr> removed);
    void updateBar();

    std::vector<Ptr> stack;
    UINavigationBar *bar = nullptr;
    UIFillView *stage = nullptr;
    bool barHidden = false;
};
