/*
 * Stacks the caption and the field in one nested widget and forwards the field-like calls to the
 * inner field, so the control holds no second copy of text or traits. Its height is worked out
 * here from the two children plus the spacing. The column layout uses the same spacing constant,
 * so the reported height and the drawn one agree.
 */
#include "Talvik/App/Field/LabeledTextField.h"

#include "Talvik/UI/Text/StyledLabel.h"
#include "Talvik/UI/TextField/TextField.h"

#include <QVBoxLayout>

#include <algorithm>

// The nested widget has to exist before the caption and the field, which take it as parent; the
// declaration order of the three members ensures that.
LabeledTextField::LabeledTextField(QWidget *parent)
    : QWidget(parent)
    , content(new QWidget(this))
    , caption(new StyledLabel(QString(), content))
    , field(new TextField(content))
{
    caption->setTextStyle(QStringLiteral("SubheadlineMedium"));
    caption->setWordWrap(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(caption);
    column->addWidget(field);
    // The content view fills the control whatever its size.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content);
    // The vertical policy is fixed, so a layout gives the control the height it reports and
    // doesn't stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString LabeledTextField::labelText() const
{
    return caption->text();
}

void LabeledTextField::setLabelText(const QString &text)
{
    caption->setText(text);
    // The caption's size is part of the reported height, so the surrounding layout has to ask
    // again after a new text.
    updateGeometry();
}

QString LabeledTextField::text() const
{
    return field->text();
}

void LabeledTextField::setText(const QString &text)
{
    field->setText(text);
    // A text longer than the field shows from its start until the person edits it.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

UITextFieldDelegate *LabeledTextField::delegate() const
{
    return field->delegate();
}

void LabeledTextField::setDelegate(UITextFieldDelegate *delegate)
{
    field->setDelegate(delegate);
}

QString LabeledTextField::placeholder() const
{
    return field->placeholder();
}

void LabeledTextField::setPlaceholder(const QString &text)
{
    field->setPlaceholder(text);
}

UITextField::KeyboardType LabeledTextField::keyboardType() const
{
    return field->keyboardType();
}

void LabeledTextField::setKeyboardType(UITextField::KeyboardType type)
{
    field->setKeyboardType(type);
}

UITextField::ReturnKeyType LabeledTextField::returnKeyType() const
{
    return field->returnKeyType();
}

void LabeledTextField::setReturnKeyType(UITextField::ReturnKeyType type)
{
    field->setReturnKeyType(type);
}

// Hides the QWidget method of the same name, which is not virtual: a call through a QWidget
// pointer reads the whole control's state instead.
bool LabeledTextField::isEnabled() const
{
    return field->isEnabled();
}

void LabeledTextField::setEnabled(bool enabled)
{
    field->setEnabled(enabled);
}

QString LabeledTextField::trimmedText() const
{
    return UITextFieldExt::trimmedText(field);
}

void LabeledTextField::applyBrandingBorder(bool enable)
{
    UITextFieldExt::applyBrandingBorder(field, enable);
}

QSize LabeledTextField::sizeHint() const
{
    // A field hint of 120 by 30 and a caption hint of 80 by 16 give 120 by 50.
    const int width = std::max(field->sizeHint().width(), caption->sizeHint().width());
    return QSize(width, field->sizeHint().height() + caption->sizeHint().height() + spacing);
}

int LabeledTextField::heightForWidth(int width) const
{
    // An empty caption still counts with its hint's height. A caption that wraps to 32 over a
    // field of 30 makes 66.
    const int captionHeight = caption->text().isEmpty() ? caption->sizeHint().height() : caption->heightForWidth(width);
    return field->sizeHint().height() + captionHeight + spacing;
}

QSize LabeledTextField::minimumSizeHint() const
{
    // The caption doesn't widen the minimum, but the height stays the full hint, so neither part
    // is squeezed.
    return QSize(field->minimumSizeHint().width(), sizeHint().height());
}
