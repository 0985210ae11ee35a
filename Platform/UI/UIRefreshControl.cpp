/*
 * Shows a spinner and an optional title during a refresh, and makes room by enlarging the owner's
 * top inset. A refresh starts from userPulled(), which also emits valueChanged, or from
 * beginRefreshing(), and lasts until endRefreshing() takes the room back.
 */
#include "Platform/UI/UIRefreshControl.h"

#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIScrollView.h"

#include <QLabel>
#include <QVBoxLayout>

UIRefreshControl::UIRefreshControl(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 4);
    spinner = new UIActivityIndicatorView(this);
    title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->hide();
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(title);
    hide();
}

void UIRefreshControl::attach(UIScrollView *scrollView)
{
    owner = scrollView;
}

void UIRefreshControl::beginRefreshing()
{
    // A second start would add the inset again, while endRefreshing() removes it once.
    if (refreshing)
        return;
    refreshing = true;
    spinner->startAnimating();
    show();
    raise();
    if (owner) {
        QMargins inset = owner->contentInset();
        inset.setTop(inset.top() + barHeight);
        owner->setContentInset(inset);
    }
}

void UIRefreshControl::endRefreshing()
{
    if (!refreshing)
        return;
    refreshing = false;
    spinner->stopAnimating();
    hide();
    if (owner) {
        QMargins inset = owner->contentInset();
        // Stops at 0 if the inset was lowered meanwhile: 70 becomes 10, but 40 becomes 0.
        inset.setTop(qMax(0, inset.top() - barHeight));
        owner->setContentInset(inset);
    }
}

void UIRefreshControl::setAttributedTitle(const QString &text)
{
    title->setText(text);
    title->setVisible(!text.isEmpty());
}

void UIRefreshControl::userPulled()
{
    if (refreshing)
        return;
    beginRefreshing();
    emit valueChanged();
}
