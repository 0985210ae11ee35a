/*
 * Remembers the focused widget through a guarded pointer, so giveBack() does nothing if it was
 * deleted or hidden meanwhile.
 */
#include "Platform/UI/FocusLoan.h"

#include <QApplication>

bool FocusLoan::borrow(const QWidget *view)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && view->isAncestorOf(focused))
        return false;
    before = focused;
    return true;
}

void FocusLoan::giveBack()
{
    if (before && before->isVisible())
        before->setFocus(Qt::OtherFocusReason);
    before = nullptr;
}
