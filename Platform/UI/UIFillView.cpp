/*
 * Fits every direct child widget to the view's whole rectangle, at each resize and when a child is
 * polished.
 */
#include "Platform/UI/UIFillView.h"

#include <QChildEvent>

UIFillView::UIFillView(QWidget *parent)
    : QWidget(parent)
{
}

void UIFillView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QObject *child : children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            widget->setGeometry(rect());
}

void UIFillView::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // At ChildAdded the child may still be under construction, so its geometry waits for this
    // later event.
    if (event->type() == QEvent::ChildPolished)
        if (auto *widget = qobject_cast<QWidget *>(event->child()))
            widget->setGeometry(rect());
}
