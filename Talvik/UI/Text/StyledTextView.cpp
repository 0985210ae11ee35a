/*
 * Sets a text view's font from a named style through UIFont::applyStyle.
 */
#include "Talvik/UI/Text/StyledTextView.h"

#include "Talvik/UI/Font/UIFontStyle.h"

StyledTextView::StyledTextView(QWidget *parent)
    : UITextView(parent)
{
}

void StyledTextView::setTextStyle(const QString &name)
{
    UIFont::applyStyle(*this, styleName, name);
}
