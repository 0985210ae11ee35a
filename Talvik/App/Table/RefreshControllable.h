#pragma once

#include <QString>

class UIRefreshControl;
class UIScrollView;

// A screen that reloads when pulled: installs a refresh control on its scroll view that runs refresh().
class RefreshControllable {
public:
    virtual ~RefreshControllable() = default;

    // The scroll view that carries the control (a table screen's table view).
    virtual UIScrollView *scrollView() = 0;
    // What a pull runs; nothing unless the screen replaces it.
    virtual void refresh() { }

    // False when the scroll view has no refresh control.
    bool isRefreshing();
    void beginRefreshing();
    void endRefreshing();
    QString refreshControlTitle() const { return {}; }
    // The control in place: made once, with refresh() as its action and an empty title.
    UIRefreshControl *addRefreshControl();
};
