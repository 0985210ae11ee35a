/*
 * Connects a screen's scroll view to a pull-to-refresh control. The control is looked up through
 * `scrollView()` on every call and not stored here, so the other methods do nothing until
 * `addRefreshControl` has installed one.
 */
#include "Talvik/App/Table/RefreshControllable.h"

#include "Platform/UI/UIRefreshControl.h"
#include "Platform/UI/UIScrollView.h"

bool RefreshControllable::isRefreshing()
{
    UIRefreshControl *control = scrollView() ? scrollView()->refreshControl() : nullptr;
    return control && control->isRefreshing();
}

void RefreshControllable::beginRefreshing()
{
    if (UIRefreshControl *control = scrollView() ? scrollView()->refreshControl() : nullptr)
        control->beginRefreshing();
}

void RefreshControllable::endRefreshing()
{
    if (UIRefreshControl *control = scrollView() ? scrollView()->refreshControl() : nullptr)
        control->endRefreshing();
}

UIRefreshControl *RefreshControllable::addRefreshControl()
{
    UIScrollView *scroll = scrollView();
    if (!scroll)
        return nullptr;
    // A second call returns the control already in place, so `refresh()` is not connected twice
    // and one pull runs it once.
    if (UIRefreshControl *existing = scroll->refreshControl())
        return existing;
    auto *control = new UIRefreshControl;
    // The control lives in the screen's view, so the connection cannot outlive the screen.
    QObject::connect(control, &UIRefreshControl::valueChanged, control, [this]() { refresh(); });
    control->setAttributedTitle(refreshControlTitle());
    scroll->setRefreshControl(control);
    return control;
}
