/*
 * Applies named text styles to a label and switches the skeleton label between a coloured
 * background and real text.
 */
#include "Talvik/UI/Text/StyledLabel.h"

#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Font/UIFontStyle.h"

StyledLabel::StyledLabel(const QString &text, QWidget *parent)
    : UILabel(text, parent)
{
}

void StyledLabel::setTextStyle(const QString &name)
{
    UIFont::applyStyle(*this, styleName, name);
}

SkeletonStyledLabel::SkeletonStyledLabel(QWidget *parent)
    : StyledLabel(QString(), parent)
{
    skeletonize();
}

void SkeletonStyledLabel::setColor(const std::optional<QColor> &color)
{
    skeletonColor = color;
    UILayer::of(this)->setBackgroundColor(color.value_or(QColor()));
}

void SkeletonStyledLabel::setText(const QString &text)
{
    UILabel::setText(text);
    if (!text.isEmpty())
        unskeletonize();
}

void SkeletonStyledLabel::skeletonize()
{
    // The space counts as a text that is not empty, so setText clears the background here; the
    // colour must be painted after it or no bar would show.
    setText(QStringLiteral(" "));
    UILayer::of(this)->setBackgroundColor(skeletonColor.value_or(QColor()));
}

void SkeletonStyledLabel::unskeletonize()
{
    UILayer::of(this)->setBackgroundColor(Qt::transparent);
}
