#pragma once

#include "Platform/UI/UIReturnKeyType.h"

#include <QPlainTextEdit>

class UITextView;

class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual void textViewDidBeginEditing(UITextView &) { }
    virtual void textViewDidEndEditing(UITextView &) { }
    virtual void textViewDidChange(UITextView &) { }
    // `location` and `length` count UTF-16 units; false keeps the text as it is.
    virtual bool shouldChangeTextIn(UITextView &, int /*location*/, int /*length*/, const QString &) { return true; }
};

// Multi-line plain text entry with the platform's delegate callbacks.
class UITextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit UITextView(QWidget *parent = nullptr);

    void setDelegate(UITextViewDelegate *delegate) { viewDelegate = delegate; }
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable) { setReadOnly(!editable); }
    UIReturnKeyType returnKeyType() const { return returnKey; }
    void setReturnKeyType(UIReturnKeyType type) { returnKey = type; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    // Inserts text at the cursor as typing would, through the delegate.
    void insertText(const QString &text);
    // The height, frame and insets included, at which the whole text shows at this width with nothing to scroll.
    int fittingHeight(int width) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool allowsReplacing(int location, int length, const QString &replacement);
    void dropNeedlessScrollBar();

    UITextViewDelegate *viewDelegate = nullptr;
    UIReturnKeyType returnKey = UIReturnKeyType::defaultType;
};
