#pragma once

#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"

class UIRefreshControl;

// A screen whose view is a table, which it serves as data source and delegate.
class UITableViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
    Q_OBJECT
public:
    explicit UITableViewController(UITableView::Style style = UITableView::Style::plain);

    UITableView *tableView();
    UIRefreshControl *refreshControl();
    void setRefreshControl(UIRefreshControl *control);
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection = clears; }

    // A cell of the registered type named like Cell, for the row.
    template <class Cell>
    Cell *dequeue(const IndexPath &indexPath)
    {
        return tableView()->dequeueReusableCell<Cell>(indexPath);
    }

    int numberOfRowsInSection(UITableView &, int) override { return 0; }
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &) override { return nullptr; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    UITableView::Style style;
    UITableView *table = nullptr;
    bool clearsSelection = true;
};
