/*
 * Carries the keyboard focus across a request: showLoading notes the focused widget before it
 * disables the controls, and puts the focus back after enabling them.
 */
#include "Talvik/Login/LoadingFocus.h"

#include "Platform/UI/UIActivityIndicatorView.h"

#include <QApplication>
#include <QWidget>

void LoadingFocus::hold(QWidget *view)
{
    QWidget *focused = QApplication::focusWidget();
    // Focus outside the view is not remembered, so giveBack then changes nothing.
    held = focused && view->isAncestorOf(focused) ? focused : nullptr;
}

void LoadingFocus::giveBack(QWidget *view)
{
    QWidget *had = held;
    // A second call without a new hold finds nothing to restore.
    held = nullptr;
    if (!had || !had->isEnabled() || !had->isVisible())
        return;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || view->isAncestorOf(focused))
        had->setFocus(Qt::OtherFocusReason);
}

void LoadingFocus::showLoading(bool loading, QWidget *view, std::initializer_list<QWidget *> controls,
                               UIActivityIndicatorView *indicator)
{
    if (loading)
        hold(view);
    for (QWidget *control : controls)
        control->setEnabled(!loading);
    if (!loading)
        giveBack(view);
    if (loading) {
        indicator->show();
        indicator->startAnimating();
    } else {
        indicator->stopAnimating();
        indicator->hide();
    }
}
