#pragma once

#include "Platform/UI/UITextField.h"

#include <QWidget>

#include <optional>

class StyledLabel;
class TextField;

// The form control: a caption above a one-line text field, shown as one view. A screen treats it as a field that
// carries its own caption: the text, the delegate, the traits, the placeholder and the enabled state are the inner
// field's own (nothing is copied), and textField() gives the rest.
class LabeledTextField : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 4;

    explicit LabeledTextField(QWidget *parent = nullptr);

    QWidget *contentView() const { return content; }
    StyledLabel *label() const { return caption; }
    TextField *textField() const { return field; }

    QString labelText() const;
    void setLabelText(const QString &text);
    QString text() const;
    void setText(const QString &text);
    UITextFieldDelegate *delegate() const;
    void setDelegate(UITextFieldDelegate *delegate);
    QString placeholder() const;
    void setPlaceholder(const QString &text);
    UITextField::KeyboardType keyboardType() const;
    void setKeyboardType(UITextField::KeyboardType type);
    UITextField::ReturnKeyType returnKeyType() const;
    void setReturnKeyType(UITextField::ReturnKeyType type);
    // The field's state only; the caption keeps its look.
    bool isEnabled() const;
    void setEnabled(bool enabled);

    // The text without blanks and newlines at either end.
    QString trimmedText() const;
    // Only the field gets the border, not the caption.
    void applyBrandingBorder(bool enable);

    // The field's height plus a one-line caption's plus 4, whatever the control's width: a layout that places it asks
    // heightForWidth for the lines a caption that wraps takes.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A long caption wraps, and the control grows by the lines it adds.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QWidget *content;
    StyledLabel *caption;
    TextField *field;
};
