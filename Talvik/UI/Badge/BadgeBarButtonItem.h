#pragma once

#include "Platform/UI/UIBarButtonItem.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

// The round count badge's circle, drawn over a bar item's view; its text is a child. Its centre is in the coordinates
// of the widget it is drawn in.
class BadgeShapeLayer : public QWidget {
    Q_OBJECT
public:
    BadgeShapeLayer(const QPointF &at, double withRadius, const QColor &fillColor, const QColor &strokeColor,
                    QWidget *parent);

    QPointF center() const { return middle; }
    double radius() const { return circleRadius; }
    QColor fillColor() const { return fill; }
    QColor strokeColor() const { return stroke; }
    // Where its centre lies in the view it is drawn over (of the given width), when it is drawn from that view's
    // parent.
    void setCenterInView(const QPointF &at, int viewWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Moves (with the view's place and width), shows and hides with the view it is drawn over (see
    // BadgeBarButtonItem::setBadge).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(const QWidget *view);

    QPointF middle;
    // Its centre from the top right corner of the view it is drawn over.
    std::optional<QPointF> fromTopRight;
    double circleRadius;
    QColor fill;
    QColor stroke;
};

// The count on the badge: one digit wide, centred.
class BadgeTextLayer : public QWidget {
    Q_OBJECT
public:
    BadgeTextLayer(const QString &text, const QColor &color, double fontSize, QWidget *parent);
    QString string() const { return text; }
    QColor foregroundColor() const { return color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text;
    QColor color;
    double size;
};

// A bar item that can carry a round count badge at its view's top right corner. Counts of 10 and more show a
// plain dot. The badge keeps to the top right corner of the view as the bar moves and sizes it.
class BadgeBarButtonItem : public UIBarButtonItem {
    Q_OBJECT
public:
    using UIBarButtonItem::UIBarButtonItem;

    // Replaces any badge; nothing while the bar has not laid the item out yet. A positive offset moves the badge
    // left and down. The badge grows with the font scale, so its digit is never cut off.
    void setBadge(int number, const QPointF &offset = {0, 0}, const QColor &strokeColor = Qt::white,
                  const std::optional<QColor> &fillColor = std::nullopt, const QColor &textColor = Qt::white);
    void unsetBadge();

    BadgeShapeLayer *badgeLayer() const { return badge; }

private:
    QPointer<BadgeShapeLayer> badge;
};
