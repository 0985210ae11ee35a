/*
 * Runs one-shot callbacks from a screen's lifecycle events. Each override calls the base class
 * first and then passes its own hook to `runOnce`, which calls it and empties it. A hook set later
 * therefore waits for the next event of its kind, while an event with an empty hook does only the
 * base work.
 */
#include "Talvik/App/Presentation/HookableViewController.h"

#include <QWidget>

namespace {

// The hook is cleared after it returns, so a hook that sets itself again loses the new value.
void runOnce(HookableViewController::Hook &hook)
{
    // The call goes through a copy, so a hook that assigns to its own member does not destroy the
    // function object while it is running.
    HookableViewController::Hook current = hook;
    if (current)
        current();
    hook = nullptr;
}

} // namespace

// The hooks are in place before the controller is returned, so the caller can show it straight
// away without missing an event.
UIViewController::Ptr HookableViewController::hookable(Hook onViewDidLoad, Hook onViewDidLayoutSubviews,
                                                       Hook onViewWillAppear, Hook onViewDidAppear,
                                                       Hook onViewWillDisappear, Hook onViewDidDisappear)
{
    auto controller = std::make_shared<HookableViewController>();
    controller->onViewDidLoad = std::move(onViewDidLoad);
    controller->onViewDidLayoutSubviews = std::move(onViewDidLayoutSubviews);
    controller->onViewWillAppear = std::move(onViewWillAppear);
    controller->onViewDidAppear = std::move(onViewDidAppear);
    controller->onViewWillDisappear = std::move(onViewWillDisappear);
    controller->onViewDidDisappear = std::move(onViewDidDisappear);
    return controller;
}

void HookableViewController::loadView()
{
    // Clear, so that the screens of the windows below show through around what it presents.
    auto *clear = new QWidget;
    clear->setAttribute(Qt::WA_TranslucentBackground);
    setView(clear);
}

void HookableViewController::viewDidLoad()
{
    // The base class handles the event first, so the hook finds that work already done.
    UIViewController::viewDidLoad();
    runOnce(onViewDidLoad);
}

void HookableViewController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    runOnce(onViewDidLayoutSubviews);
}

void HookableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    runOnce(onViewWillAppear);
}

void HookableViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    runOnce(onViewDidAppear);
}

void HookableViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    runOnce(onViewWillDisappear);
}

void HookableViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    runOnce(onViewDidDisappear);
}
