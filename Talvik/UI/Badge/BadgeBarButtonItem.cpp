#include "Talvik/UI/Badge/BadgeBarButtonItem.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double maximumBadgeGrowth = 1.2;
}

BadgeShapeLayer::BadgeShapeLayer(const QPointF &at, double withRadius, const QColor &fillColor,
                                 const QColor &strokeColor, QWidget *parent)
    : QWidget(parent)
    , middle(at)
    , circleRadius(withRadius)
    , fill(fillColor)
    , stroke(strokeColor)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = int(std::ceil(withRadius * 2));
    setGeometry(int(std::lround(at.x() - withRadius)), int(std::lround(at.y() - withRadius)), side, side);
}

void BadgeShapeLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    // The platform's default line width, inside the circle.
    painter.setPen(QPen(stroke, 1));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

bool BadgeShapeLayer::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent) {
        hide();
    } else if (event->type() == QEvent::Show || event->type() == QEvent::ShowToParent) {
        follow(view);
        show();
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        follow(view);
    }
    return QWidget::eventFilter(watched, event);
}

void BadgeShapeLayer::setCenterInView(const QPointF &at, int viewWidth)
{
    fromTopRight = QPointF(at.x() - viewWidth, at.y());
}

void BadgeShapeLayer::follow(const QWidget *view)
{
    // Drawn from the bar, it moves with the view when the bar lays its items out again, keeping its distance from
    // the view's right edge: a view the bar has only just made gets its width then.
    if (!fromTopRight || !view || view == parentWidget())
        return;
    const QPointF at = QPointF(view->pos()) + QPointF(view->width(), 0) + *fromTopRight;
    if (at == middle)
        return;
    move(pos() + (at - middle).toPoint());
    middle = at;
}

BadgeTextLayer::BadgeTextLayer(const QString &text, const QColor &color, double fontSize, QWidget *parent)
    : QWidget(parent)
    , text(text)
    , color(color)
    , size(fontSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgeTextLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(UIFont::systemFont(size));
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, text);
}

void BadgeBarButtonItem::setBadge(int number, const QPointF &offset, const QColor &strokeColor,
                                  const std::optional<QColor> &fillColor, const QColor &textColor)
{
    QWidget *shown = view();
    if (!shown)
        return;
    unsetBadge();
    // A radius of 9 at the default text size; at larger sizes circle and digit grow by 60 % of the growth of the
    // text, but by no more than a fifth: a larger circle would hide the item's icon and touch its neighbour.
    const double scale = std::min(1.0 + std::max(0.0, UIFont::fontScale() - 1.0) * 0.6, maximumBadgeGrowth);
    const double radius = 9 * scale;
    const QPointF centre(shown->width() - (radius + offset.x()), radius + offset.y());
    // Laid over the view from its parent (the bar), so a badge larger than a small view is not cut off by it; it
    // goes with the view.
    QWidget *host = shown->parentWidget() ? shown->parentWidget() : shown;
    const QPointF origin = host == shown ? QPointF() : QPointF(shown->pos());
    badge =
        new BadgeShapeLayer(centre + origin, radius, fillColor.value_or(UIColor::buttonPurple()), strokeColor, host);
    QObject::connect(shown, &QObject::destroyed, badge, &QObject::deleteLater);
    const QString text = number <= 9 ? QString::number(number) : QString();
    const double fontSize = 12 * scale;
    auto *digit = new BadgeTextLayer(text, textColor, fontSize, badge);
    // One digit wide (wider when the digit's font needs it, or a minus sign comes with it), 2 points below the
    // circle's top.
    const double width =
        std::max(8 * scale, std::ceil(QFontMetricsF(UIFont::systemFont(fontSize)).horizontalAdvance(text)));
    const QRectF box(origin.x() + centre.x() - width / 2, origin.y() + offset.y() + 2 * scale, width, 16 * scale);
    digit->setGeometry(QRectF(box.translated(-badge->geometry().topLeft())).toAlignedRect());
    badge->raise();
    // It lies on the bar, not in the view: it leaves the bar's sight with the view.
    badge->setCenterInView(centre, shown->width());
    shown->installEventFilter(badge);
    badge->setVisible(!shown->isHidden());
}

void BadgeBarButtonItem::unsetBadge()
{
    if (badge)
        delete badge.data();
}
