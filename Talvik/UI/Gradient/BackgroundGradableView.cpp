/*
 * Stores two colours and an opacity and asks for a gradient again whenever one of them is set.
 */
#include "Talvik/UI/Gradient/BackgroundGradableView.h"

#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Extension/CGPointExt.h"

BackgroundGradableView::BackgroundGradableView(QWidget *parent)
    : QWidget(parent)
{
}

void BackgroundGradableView::setTopColor(const std::optional<QColor> &color)
{
    firstColor = color;
    gradient(firstColor, CGPointExt::top, secondColor, CGPointExt::bottom, gradientOpacity, false);
}

void BackgroundGradableView::setBottomColor(const std::optional<QColor> &color)
{
    secondColor = color;
    gradient(firstColor, CGPointExt::top, secondColor, CGPointExt::bottom, gradientOpacity, false);
}

void BackgroundGradableView::setGradientAlpha(float alpha)
{
    gradientOpacity = alpha;
    // Set in the same turn after both colours, this newer request wins and the gradient runs left
    // to right.
    gradient(firstColor, CGPointExt::left, secondColor, CGPointExt::right, alpha, false);
}

float BackgroundGradableView::cornerRadius() const
{
    // Looks for a layer without asking for one to be made, and reads 0 when there is none.
    const UILayer *layer = UILayer::find(this);
    return layer ? float(layer->cornerRadius()) : 0.0f;
}

void BackgroundGradableView::setCornerRadius(float radius)
{
    UILayer::of(this)->setCornerRadius(radius);
}
