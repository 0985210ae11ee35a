/*
 * Dims the screen around one bar button item, leaving a round hole over it, and paints two texts.
 * Texts and target belong before show(), since their setters request no repaint; show() then
 * attaches the overlay to the screen widget and fades it in. A press or Esc ends in dismiss(),
 * which tells the delegate and deletes the overlay. Painting and hit testing both ask hole()
 * afresh.
 */
#include "Platform/UI/FeatureHighlightOverlay.h"

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace {

constexpr double holeMargin = 12;
constexpr double textMargin = 24;

} // namespace

FeatureHighlightOverlay::FeatureHighlightOverlay()
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FeatureHighlightOverlay::setTarget(UIBarButtonItem *item)
{
    targetItem = item;
}

// The circle spans the view's longer side plus holeMargin all round: a 44 by 30 view gives a
// radius of 44 / 2 + 12 = 34, so a 68 by 68 square about its centre. A deleted item reads as null
// through the QPointer.
QRectF FeatureHighlightOverlay::hole() const
{
    QWidget *view = targetItem ? targetItem->view() : nullptr;
    if (!view || !view->isVisible() || !parentWidget())
        return {};
    const QRect rect(view->mapTo(window(), QPoint(0, 0)), view->size());
    const QRect inOverlay(mapFrom(window(), rect.topLeft()), rect.size());
    const double radius = std::max(inOverlay.width(), inOverlay.height()) / 2.0 + holeMargin;
    return QRectF(QPointF(inOverlay.center()) - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
}

void FeatureHighlightOverlay::show(bool animated, bool withShadow, bool withSkipButton,
                                   std::function<void()> completion)
{
    shadow = withShadow;
    skipButton = withSkipButton;
    QWidget *screen = UIScreen::main().widget();
    setParent(screen);
    setGeometry(screen->rect());
    // A child widget does not follow its parent's size by itself; eventFilter() copies later
    // resizes of the screen.
    screen->installEventFilter(this);
    // Set before the widget is shown, so that an animated start does not flash at full opacity.
    UIViewExt::setAlpha(this, animated ? 0 : 1);
    QWidget::show();
    raise();
    setFocus();
    UIViewAnimation::animate(
        animated ? 0.3 : 0, [this](UIAnimator &animator) { animator.setAlpha(this, 1); },
        [completion = std::move(completion)](bool) {
            if (completion)
                completion();
        });
}

void FeatureHighlightOverlay::dismiss(bool tappedTarget)
{
    if (dismissed)
        return;
    // Set before the delegate is called, so that a dismiss() from inside the callback returns at
    // once.
    dismissed = true;
    if (auto target = delegate.lock())
        target->featureHighlightDidDismiss(*this, tappedTarget);
    hide();
    // Deferred, because the mouse and key handlers of this same object are still running when they
    // call dismiss().
    deleteLater();
}

bool FeatureHighlightOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FeatureHighlightOverlay::mousePressEvent(QMouseEvent *event)
{
    const QRectF circle = hole();
    QPainterPath path;
    path.addEllipse(circle);
    // The ellipse is tested, not its bounding square: a press in the square's corner counts as
    // outside.
    dismiss(!circle.isEmpty() && path.contains(event->position()));
}

void FeatureHighlightOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void FeatureHighlightOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = hole();
    QPainterPath dim;
    dim.addRect(rect());
    if (!circle.isEmpty()) {
        QPainterPath cut;
        cut.addEllipse(circle);
        dim = dim.subtracted(cut);
    }
    painter.fillPath(dim, QColor(0, 0, 0, 170));
    if (!circle.isEmpty()) {
        painter.setPen(QPen(QColor(255, 255, 255, shadow ? 200 : 255), shadow ? 4 : 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on an outline 2 outside the hole: 4 wide it covers 0 to 4 beyond the
        // edge, 2 wide 1 to 3, so the ring stays off the target.
        painter.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }

    // The texts sit below the hole, or in the upper third when there is none, and wrap to the screen's width.
    const double top = circle.isEmpty() ? height() / 3.0 : circle.bottom() + textMargin;
    const QRectF area(textMargin, top, width() - 2 * textMargin, height() - top - textMargin);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    const QFont headline = UIFont::preferredFont(UIFont::TextStyle::title2);
    const QFont body = UIFont::preferredFont(UIFont::TextStyle::body);
    painter.setFont(headline);
    // Both texts are measured before either is drawn, as the panel beneath needs their joint size;
    // boundingRect() measures with the painter's current font.
    const QRectF headlineRect = painter.boundingRect(area, primary, option);
    painter.setFont(body);
    const QRectF rest(area.left(), headlineRect.bottom() + 8, area.width(), area.bottom() - headlineRect.bottom());
    const QRectF restRect = painter.boundingRect(rest, secondary, option);
    // Dark text of the screen beneath stays dark through the dimming and crossed the texts: a darker panel behind
    // them keeps them readable.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 210));
    painter.drawRoundedRect(headlineRect.united(restRect).adjusted(-12, -12, 12, 12), 12, 12);
    painter.setPen(Qt::white);
    painter.setFont(headline);
    painter.drawText(headlineRect, primary, option);
    painter.setFont(body);
    painter.drawText(rest, secondary, option);
}
