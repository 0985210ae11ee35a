#pragma once

#include "Talvik/UI/Gradient/BackgroundGradable.h"

#include <QWidget>

#include <optional>

// A plain view with a two-colour gradient behind its content. The colour settings ask for a top-to-bottom gradient,
// the alpha setting for a left-to-right one, once both colours are there; a gradient that is there stays until
// `removeGradient()`.
class BackgroundGradableView : public QWidget, public BackgroundGradable {
    Q_OBJECT
public:
    explicit BackgroundGradableView(QWidget *parent = nullptr);

    QWidget *gradableView() override { return this; }

    std::optional<QColor> topColor() const { return firstColor; }
    void setTopColor(const std::optional<QColor> &color);
    std::optional<QColor> bottomColor() const { return secondColor; }
    void setBottomColor(const std::optional<QColor> &color);
    // 0.3 while unset.
    float gradientAlpha() const { return gradientOpacity.value_or(0.3f); }
    void setGradientAlpha(float alpha);
    // The layer's corner radius, which a gradient made afterwards takes too.
    float cornerRadius() const;
    void setCornerRadius(float radius);

private:
    std::optional<float> gradientOpacity;
    std::optional<QColor> firstColor;
    std::optional<QColor> secondColor;
};
