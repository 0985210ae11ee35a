#pragma once

#include "Platform/UI/UILabel.h"

// A label whose font is a named text style ("Title1", "SubheadlineSemibold"). A name that is no style leaves the font
// and reads back empty. (The designer property is `style`; named apart from QWidget::style().)
class StyledLabel : public UILabel {
    Q_OBJECT
public:
    explicit StyledLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString textStyle() const { return styleName; }
    void setTextStyle(const QString &name);

private:
    QString styleName;
};

// A styled label that shows a coloured placeholder bar instead of text while its screen waits for data, and drops
// the bar as soon as a text that is not empty arrives.
class SkeletonStyledLabel : public StyledLabel {
    Q_OBJECT
public:
    // Starts in the placeholder state.
    explicit SkeletonStyledLabel(QWidget *parent = nullptr);

    // The bar's colour; setting it paints the background at once.
    std::optional<QColor> color() const { return skeletonColor; }
    void setColor(const std::optional<QColor> &color);

    void setText(const QString &text);
    QString text() const { return UILabel::text(); }

    void skeletonize();

private:
    void unskeletonize();
    std::optional<QColor> skeletonColor;
};
