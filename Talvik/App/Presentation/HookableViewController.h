#pragma once

#include "Platform/UI/UIViewController.h"

#include <functional>

// Six settable callbacks, one for each moment in a screen's life; each is empty until set.
class Hookable {
public:
    using Hook = std::function<void()>;

    virtual ~Hookable() = default;

    Hook onViewDidLoad;
    Hook onViewDidLayoutSubviews;
    Hook onViewWillAppear;
    Hook onViewDidAppear;
    Hook onViewWillDisappear;
    Hook onViewDidDisappear;
};

// An empty screen that runs a callback the first time each lifecycle event happens after the callback was set,
// then drops it. Used to wait for a moment in a screen's life without a class of its own.
class HookableViewController : public UIViewController, public Hookable {
    Q_OBJECT
public:
    // All six are given; empty ones for the events the caller does not need.
    static UIViewController::Ptr hookable(Hook onViewDidLoad, Hook onViewDidLayoutSubviews, Hook onViewWillAppear,
                                          Hook onViewDidAppear, Hook onViewWillDisappear, Hook onViewDidDisappear);

    bool prefersStatusBarHidden() const override { return true; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};
