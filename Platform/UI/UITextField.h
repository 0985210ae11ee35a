#pragma once

#include "Platform/UI/UIReturnKeyType.h"

#include <QLineEdit>

class UITextField;

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField &) { return true; }
    virtual void textFieldDidBeginEditing(UITextField &) { }
    virtual void textFieldDidEndEditing(UITextField &) { }
    // `location` and `length` count UTF-16 units of the current text; false keeps the text as it is.
    virtual bool shouldChangeCharactersIn(UITextField &, int /*location*/, int /*length*/, const QString &)
    {
        return true;
    }
    virtual bool textFieldShouldReturn(UITextField &) { return true; }
};

// A one-line text field with the platform's delegate callbacks. Keyboard and text-content types are kept for the
// callers; a desktop keyboard has no kinds.
class UITextField : public QLineEdit {
    Q_OBJECT
public:
    enum class KeyboardType { defaultType, emailAddress, numberPad, phonePad, decimalPad, url };
    using ReturnKeyType = UIReturnKeyType;

    explicit UITextField(QWidget *parent = nullptr);

    void setDelegate(UITextFieldDelegate *delegate) { fieldDelegate = delegate; }
    UITextFieldDelegate *delegate() const { return fieldDelegate; }
    QString placeholder() const { return placeholderText(); }
    void setPlaceholder(const QString &text) { setPlaceholderText(text); }
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setSecureTextEntry(bool secure) { setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal); }
    KeyboardType keyboardType() const { return keyboard; }
    void setKeyboardType(KeyboardType type) { keyboard = type; }
    ReturnKeyType returnKeyType() const { return returnKey; }
    void setReturnKeyType(ReturnKeyType type) { returnKey = type; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return hasFocus(); }

    // Inserts text at the cursor as typing would, through the delegate.
    void insertText(const QString &text);

signals:
    void editingChanged();
    void editingDidEndOnExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool allowsReplacing(int location, int length, const QString &replacement);

    UITextFieldDelegate *fieldDelegate = nullptr;
    KeyboardType keyboard = KeyboardType::defaultType;
    ReturnKeyType returnKey = ReturnKeyType::defaultType;
};
