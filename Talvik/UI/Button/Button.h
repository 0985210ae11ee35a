#pragma once

#include "Platform/UI/UIButton.h"
#include "Talvik/UI/Gradient/BackgroundGradable.h"

#include <QMargins>
#include <QPointF>
#include <QSizeF>

#include <optional>

class UIImageView;

// The app's standard button: a pill in the brand colour with a white title, or outlined (secondary look), with an
// optional vertical gradient, icons around the title, a named text style and a drop shadow. It paints its own
// background through its layer so a gradient can sit between background and title. The title wraps onto more lines
// between its words when the width is short, and a word wider than the button draws the title smaller, so large text
// sizes are never cut off.
class Button : public UIButton, public BackgroundGradable {
    Q_OBJECT
public:
    explicit Button(QWidget *parent = nullptr);

    QWidget *gradableView() override { return this; }

    // The icon image views, made on first use.
    UIImageView *topImage = nullptr;
    UIImageView *bottomImage = nullptr;
    UIImageView *leadingImage = nullptr;
    UIImageView *trailingImage = nullptr;

    // The colour gradient, from top centre to bottom centre; made once both colours are set.
    std::optional<QColor> topColor() const { return firstColor; }
    void setTopColor(const std::optional<QColor> &color);
    std::optional<QColor> bottomColor() const { return secondColor; }
    void setBottomColor(const std::optional<QColor> &color);
    float gradientAlpha() const { return gradientOpacity.value_or(0.3f); }
    void setGradientAlpha(float alpha);

    // The named text style of the title ("Body", "CalloutSemibold"); a name that is no style leaves the font and
    // reads back empty. Named apart from QWidget::style().
    QString textStyle() const { return styleName; }
    void setTextStyle(const QString &name);

    // The background colour; the brand colour when none was set.
    QColor background() const;
    void setBackground(const QColor &color);
    void setBackgroundColor(const QColor &color) override;
    QColor backgroundColor() const override;
    // A radius set here holds at every size, in place of the pill's round ends (a round control of a fixed size).
    void setCornerRadius(double radius) override;
    // The title colour of the normal state.
    QColor titleText() const { return titleTextColor; }
    void setTitleText(const QColor &color);

    UIImage topIcon() const;
    void setTopIcon(const UIImage &image);
    UIImage bottomIcon() const;
    void setBottomIcon(const UIImage &image);
    UIImage leadingIcon() const;
    void setLeadingIcon(const UIImage &image);
    UIImage trailingIcon() const;
    void setTrailingIcon(const UIImage &image);

    // The partner edition's gradient, added on the next turn of the main queue when still wanted then.
    bool applyBrandingGradient() const { return hasGradient; }
    void setApplyBrandingGradient(bool value);

    // Setting false moves to the secondary look; nothing restores the primary look.
    bool stylePrimary() const { return primary; }
    void setStylePrimary(bool value);

    void changeStyleToSecondaryWithBranding();
    void applySecondaryStyle(const QColor &color);
    // Grey without gradient or shadow, or brand-coloured with the branding gradient and a black shadow colour.
    void toggleDisabled(bool disabled);
    virtual void addShadow(double radius = 2, const QColor &color = Qt::black, const QSizeF &offset = {2, 3},
                           float opacity = 0.2f);

    // The layer's shadow, as the platform keeps it: invisible until its opacity is above 0.
    double shadowRadius() const { return shadow.radius; }
    QColor shadowColor() const { return shadow.color; }
    QSizeF shadowOffset() const { return shadow.offset; }
    float shadowOpacity() const { return shadow.opacity; }

    // Shifts the title: left and right move it by half their difference, as the platform's title insets do.
    QMargins titleEdgeInsets() const { return titleInsets; }
    void setTitleEdgeInsets(const QMargins &insets);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A button given a fixed height (a round control) keeps it, whatever its title would need.
    bool hasHeightForWidth() const override { return !hasFixedHeight(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void didRefresh() override;

private:
    enum class Place { top, bottom, leading, trailing };
    void applyColorGradient();
    void placeIcon(Place place, const UIImage &image);
    void set(const UIImage &image, UIImageView *view);
    UIImageView *imageView(const UIImage &image);
    UIImageView *&slot(Place place);
    QRect titleRect() const;
    double pillRadius() const;
    // The chosen radius, else the pill's, given to the layer that paints the background.
    void applyCornerRadius();
    // The title's font and text at a width for it: smaller where a word would not fit, as UIFont fits words.
    QFont titleFont(int width) const;
    QString shownTitle(int width) const;
    QSize titleSize(int width) const;
    // The width the title has in the button.
    int titleWidth() const;
    int verticalExtra() const;
    // The height of the button with its title on one line at its own size.
    int oneLineHeight() const;
    void layoutIcons();
    void applyShadow();
    void fitHeight();
    bool hasFixedHeight() const { return minimumHeight() == maximumHeight(); }

    QString styleName;
    QColor titleTextColor = Qt::white;
    std::optional<float> gradientOpacity;
    std::optional<QColor> firstColor;
    std::optional<QColor> secondColor;
    bool hasGradient = false;
    bool primary = true;
    QMargins titleInsets;
    std::optional<double> chosenRadius;
    struct Shadow {
        double radius = 3;
        QColor color = Qt::black;
        QSizeF offset{0, -3};
        float opacity = 0;
    } shadow;
};
