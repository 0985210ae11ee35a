#include "Talvik/UI/Text/StyledTextView.h"

#include "Talvik/UI/Font/UIFontStyle.h"

StyledTextView::StyledTextView(QWidget *parent)
    : UITextView(parent)
{
}

void StyledTextView::setTextStyle(const QString &name)
{
    const auto font = UIFont::from(name);
    if (!font) {
        styleName.clear();
        return;
    }
    styleName = name;
    setFont(*font);
}
