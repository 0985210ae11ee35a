/*
 * Puts a delegate in front of a one-line edit. keyPressEvent works out the range a key would
 * replace and hands the key to QLineEdit only if the delegate agrees, while the paste shortcut
 * goes through insertText, which asks for itself. Without a delegate these edits are allowed.
 */
#include "Platform/UI/UITextField.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

UITextField::UITextField(QWidget *parent)
    : QLineEdit(parent)
{
    // textEdited is not sent for setText(), so filling the field from code does not send
    // editingChanged.
    connect(this, &QLineEdit::textEdited, this, &UITextField::editingChanged);
}

bool UITextField::becomeFirstResponder()
{
    if (fieldDelegate && !fieldDelegate->textFieldShouldBeginEditing(*this))
        return false;
    setFocus(Qt::OtherFocusReason);
    return true;
}

bool UITextField::resignFirstResponder()
{
    if (hasFocus())
        clearFocus();
    return true;
}

bool UITextField::allowsReplacing(int location, int length, const QString &replacement)
{
    return !fieldDelegate || fieldDelegate->shouldChangeCharactersIn(*this, location, length, replacement);
}

void UITextField::insertText(const QString &text)
{
    // insert() replaces the selection, so that is the range to ask about: with "bc" selected in
    // "abcd", location 1 and length 2.
    const int location = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    if (!allowsReplacing(location, length, text))
        return;
    insert(text);
    emit editingChanged();
}

void UITextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A refusal uses the key up: neither editingDidEndOnExit nor returnPressed is sent.
        if (fieldDelegate && !fieldDelegate->textFieldShouldReturn(*this)) {
            event->accept();
            return;
        }
        emit editingDidEndOnExit();
        // The line edit's own Return: returnPressed for those who listen, and the key goes on to what holds the
        // field (an alert's default action).
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool selection = hasSelectedText();
    const int start = selection ? selectionStart() : cursorPosition();
    const int selected = selection ? int(selectedText().size()) : 0;
    if (event->matches(QKeySequence::Paste)) {
        insertText(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // With no selection the character before the cursor goes: cursor 3 gives location 2,
        // length 1. Cursor 0 gives -1, where nothing can be removed and the delegate is not asked.
        const int location = selection ? start : start - 1;
        if (location >= 0 && !allowsReplacing(location, selection ? selected : 1, QString())) {
            event->accept();
            return;
        }
    } else if (event->key() == Qt::Key_Delete) {
        if (start < text().size() && !allowsReplacing(start, selection ? selected : 1, QString())) {
            event->accept();
            return;
        }
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        // Keys without printable text, such as the arrows, skip this question and go straight to
        // QLineEdit.
        if (!allowsReplacing(start, selected, event->text())) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void UITextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (fieldDelegate)
        fieldDelegate->textFieldDidBeginEditing(*this);
}

void UITextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (fieldDelegate)
        fieldDelegate->textFieldDidEndEditing(*this);
}
