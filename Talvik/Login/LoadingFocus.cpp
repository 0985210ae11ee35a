#include "Talvik/Login/LoadingFocus.h"

#include <QApplication>
#include <QWidget>

void LoadingFocus::hold(QWidget *view)
{
    QWidget *focused = QApplication::focusWidget();
    held = focused && view->isAncestorOf(focused) ? focused : nullptr;
}

void LoadingFocus::giveBack(QWidget *view)
{
    QWidget *had = held;
    held = nullptr;
    if (!had || !had->isEnabled() || !had->isVisible())
        return;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || view->isAncestorOf(focused))
        had->setFocus(Qt::OtherFocusReason);
}
