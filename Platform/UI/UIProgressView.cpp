/*
 * Paints the track over the whole widget and the tint over its left part. Without animation the
 * value is set directly; with it, the animator is given the "progress" property, whose writer
 * clamps and repaints.
 */
#include "Platform/UI/UIProgressView.h"

#include "Platform/UI/UIView.h"

#include <QPainter>

UIProgressView::UIProgressView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UIProgressView::setProgress(double progress, bool animated)
{
    progress = qBound(0.0, progress, 1.0);
    if (!animated) {
        setProgressValue(progress);
        return;
    }
    UIViewAnimation::animate(
        0.25, [this, progress](UIAnimator &animator) { animator.setProperty(this, "progress", progress); });
}

void UIProgressView::setProgressValue(double progress)
{
    value = qBound(0.0, progress, 1.0);
    update();
}

void UIProgressView::setProgressTintColor(const QColor &color)
{
    tint = color;
    update();
}

void UIProgressView::setTrackTintColor(const QColor &color)
{
    track = color;
    update();
}

void UIProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), track);
    // The cast drops fractions: at width 50 and value 0.25, 12 pixels are tinted.
    painter.fillRect(QRect(0, 0, int(width() * value), height()), tint);
}
