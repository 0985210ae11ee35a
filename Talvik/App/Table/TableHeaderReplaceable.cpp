/*
 * Swaps a table's header for a temporary view and later puts the default back. A temporary view
 * remembers the screen as its delegate, and its `finish()` asks that screen to restore the
 * default. Both directions end in the same cross-dissolve.
 */
#include "Talvik/App/Table/TableHeaderReplaceable.h"

#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UITableViewController.h"
#include "Platform/UI/UIView.h"

void TableHeaderViewReplaceable::finish()
{
    if (delegate)
        delegate->replaceTableHeaderViewWithDefault();
}

void TableHeaderReplaceable::replaceTableHeaderView(TableHeaderViewReplaceable *view)
{
    // Set before the view goes into the table, so that `finish()` already knows which screen to
    // call.
    if (view)
        view->delegate = this;
    setTableHeaderView(view ? view->headerWidget() : nullptr);
}

void TableHeaderReplaceable::replaceTableHeaderViewWithDefault()
{
    // This class does not derive from a controller, so the cast goes sideways to the screen's
    // other base and gives null for other adopters.
    auto *controller = dynamic_cast<UITableViewController *>(this);
    if (!controller)
        return;
    MainQueue::async(
        Platform::guarded(controller->weak_from_this(), [this]() { setTableHeaderView(tableHeaderViewDefault()); }));
}

void TableHeaderReplaceable::setTableHeaderView(QWidget *view)
{
    auto *controller = dynamic_cast<UITableViewController *>(this);
    if (!controller)
        return;
    UITableView *table = controller->tableView();
    UIViewAnimation::transition(controller->view(), 0.3,
                                UIViewAnimationOption::curveEaseInOut | UIViewAnimationOption::transitionCrossDissolve,
                                [table, view]() { table->setTableHeaderView(view); });
}
