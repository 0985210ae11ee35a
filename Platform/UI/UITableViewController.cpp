/*
 * Makes a table the screen's view, with the controller as its data source and delegate;
 * tableView() loads the view first, and the refresh control accessors go through it.
 */
#include "Platform/UI/UITableViewController.h"

#include "Platform/UI/UIRefreshControl.h"

UITableViewController::UITableViewController(UITableView::Style style)
    : style(style)
{
}

void UITableViewController::loadView()
{
    table = new UITableView(style);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

UITableView *UITableViewController::tableView()
{
    loadViewIfNeeded();
    return table;
}

UIRefreshControl *UITableViewController::refreshControl()
{
    return tableView()->refreshControl();
}

void UITableViewController::setRefreshControl(UIRefreshControl *control)
{
    tableView()->setRefreshControl(control);
}

void UITableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Reads the field, which is null until loadView() has run, rather than tableView(), which
    // would load the view.
    if (clearsSelection && table)
        if (auto selected = table->indexPathForSelectedRow())
            table->deselectRow(*selected, animated);
}
