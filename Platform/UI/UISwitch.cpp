/*
 * Paints a checkable button as a rounded track whose colour and knob position follow the checked
 * state.
 */
#include "Platform/UI/UISwitch.h"

#include <QPainter>

UISwitch::UISwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // clicked, unlike toggled, is not emitted by setChecked(), so setOn() changes the state
    // without emitting valueChanged.
    connect(this, &QAbstractButton::clicked, this, &UISwitch::valueChanged);
}

void UISwitch::setOn(bool on, bool)
{
    setChecked(on);
}

void UISwitch::setOnTintColor(const QColor &color)
{
    onTint = color;
    update();
}

void UISwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? onTint : QColor(0xe9, 0xe9, 0xea));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    // At 51 by 31 the track runs from 1 to 50 across and the knob is 25 wide: x is 23 when on, 3
    // when off.
    const double x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setBrush(isEnabled() ? Qt::white : QColor(0xf4, 0xf4, 0xf4));
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
