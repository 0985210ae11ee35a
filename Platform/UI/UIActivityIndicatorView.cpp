/*
 * Paints twelve spokes in a ring whose shading moves on by one spoke per timer tick, 12 * 80 ms or
 * about a second per turn. The timer is also the animation state: isAnimating() asks it directly,
 * while starting shows the widget and stopping hides it unless hidesStopped is off.
 */
#include "Platform/UI/UIActivityIndicatorView.h"

#include "Platform/UI/UIFont.h"

#include <QPainter>
#include <QTimer>

UIActivityIndicatorView::UIActivityIndicatorView(QWidget *parent)
    : UIActivityIndicatorView(Style::medium, parent)
{
}

UIActivityIndicatorView::UIActivityIndicatorView(Style style, QWidget *parent)
    : QWidget(parent)
    , style(style)
    , timer(new QTimer(this))
{
    timer->setInterval(80);
    connect(timer, &QTimer::timeout, this, [this]() {
        step = (step + 1) % 12;
        update();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An explicit hide keeps the spinner from appearing along with its parent before
    // startAnimating().
    if (hidesStopped)
        QWidget::setVisible(false);
}

QSize UIActivityIndicatorView::sizeHint() const
{
    const int side = style == Style::large ? 37 : 20;
    const int shown = growsWithText ? UIFont::scaledLength(side) : side;
    return {shown, shown};
}

void UIActivityIndicatorView::setGrowsWithText(bool grows)
{
    growsWithText = grows;
    // The fixed size policy takes the size from sizeHint(), so the layout has to ask for it again.
    updateGeometry();
}

void UIActivityIndicatorView::startAnimating()
{
    timer->start();
    show();
}

void UIActivityIndicatorView::stopAnimating()
{
    timer->stop();
    if (hidesStopped)
        hide();
}

bool UIActivityIndicatorView::isAnimating() const
{
    return timer->isActive();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesStopped = hides;
    if (!hides)
        show();
    else if (!isAnimating())
        hide();
}

void UIActivityIndicatorView::setColor(const QColor &color)
{
    tint = color;
    update();
}

void UIActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(tint);
    pen.setWidthF(side / 10);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < 12; ++i) {
        QColor c = tint;
        // With step 5, spoke 4 gets 11 / 11 and full opacity, spoke 5 gets 0 and thus 0.15; adding
        // 12 keeps the remainder from going negative.
        c.setAlphaF(0.15 + 0.85 * (((i - step + 12) % 12) / 11.0));
        pen.setColor(c);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, side * 0.22), QPointF(0, side * 0.42));
        painter.rotate(-30);
    }
}
