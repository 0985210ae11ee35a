/*
 * Shows a full-screen wait overlay: a dark rounded card with a spinner and a message over a dimmed
 * background. The controller creates the view in its constructor, so the message can be set before
 * loading, and hands it over in loadView.
 */
#include "Talvik/App/Activity/ActivityViewController.h"

#include "Core/Localization/LocalizedString.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

ActivityView::ActivityView(QWidget *parent)
    : QWidget(parent)
    , message(new StyledLabel(LocalizedString::loading()))
    , spinner(new UIActivityIndicatorView(UIActivityIndicatorView::Style::large))
{
    // Card, message and spinner start without a parent; adding them to the installed layouts gives
    // them one, and with it an owner.
    auto *card = new QWidget;
    UILayer *layer = UILayer::of(card);
    layer->setBackgroundColor(QColor(0, 0, 0, 170));
    layer->setCornerRadius(14);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(24, 24, 24, 24);
    inside->setSpacing(12);
    inside->addWidget(spinner, 0, Qt::AlignHCenter);
    message->setTextStyle(QStringLiteral("Headline"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    message->setPalette(palette);
    inside->addWidget(message);
    spinner->setColor(Qt::white);
    spinner->startAnimating();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 0, 32, 0);
    // This stretch and the equal one below the card keep it vertically centred.
    column->addStretch();
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch();
}

void ActivityView::paintEvent(QPaintEvent *)
{
    // An alpha of 90 out of 255 is about 35% black, so the screen beneath stays visible.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 90));
}

void ActivityView::mousePressEvent(QMouseEvent *event)
{
    // An accepted press is not passed on to the parent widget.
    event->accept();
}

ActivityViewController::ActivityViewController(const std::optional<QString> &message)
    : activity(new ActivityView)
{
    setModalTransitionStyle(UIModalTransitionStyle::crossDissolve);
    setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    // Without a message the label keeps the localized loading text it was built with.
    if (message)
        activity->messageLabel()->setText(*message);
}

ActivityViewController::~ActivityViewController()
{
    // A view never shown belongs to nobody else.
    if (activity && !activity->parentWidget() && !isViewLoaded())
        delete activity.data();
}

void ActivityViewController::loadView()
{
    setView(activity);
}
