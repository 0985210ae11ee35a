#pragma once

#include <QPointer>
#include <QWidget>

// Where the keyboard was before a view that comes up over others (an alert, a card) took it, so that it goes back
// there once that view is gone.
class FocusLoan {
public:
    // Notes where the keyboard is, unless it is inside `view` already; false then.
    bool borrow(const QWidget *view);
    // Back to where it was, if that is still shown.
    void giveBack();

private:
    QPointer<QWidget> before;
};
