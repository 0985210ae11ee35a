#pragma once

class QWidget;
class TableHeaderReplaceable;

// A temporary table header (an upload's progress) that puts the screen's default header back when it is done.
class TableHeaderViewReplaceable {
public:
    virtual ~TableHeaderViewReplaceable() = default;
    // Not owned: the screen whose table shows this view.
    TableHeaderReplaceable *delegate = nullptr;
    void finish();
    virtual QWidget *headerWidget() = 0;
};

// A table screen (a UITableViewController) that swaps its table header for a temporary one and back, each time
// with a short cross-dissolve.
class TableHeaderReplaceable {
public:
    virtual ~TableHeaderReplaceable() = default;
    // A new default header, or none.
    virtual QWidget *tableHeaderViewDefault() = 0;

    // At once; none removes the header.
    void replaceTableHeaderView(TableHeaderViewReplaceable *view);
    // Always on a later turn of the main queue, so it may be called from any notification or completion.
    void replaceTableHeaderViewWithDefault();

private:
    void setTableHeaderView(QWidget *view);
};
