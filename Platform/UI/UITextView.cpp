#include "Platform/UI/UITextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextCursor>

UITextView::UITextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this]() {
        if (viewDelegate)
            viewDelegate->textViewDidChange(*this);
    });
}

bool UITextView::becomeFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
    return true;
}

bool UITextView::resignFirstResponder()
{
    clearFocus();
    return true;
}

bool UITextView::allowsReplacing(int location, int length, const QString &replacement)
{
    return !viewDelegate || viewDelegate->shouldChangeTextIn(*this, location, length, replacement);
}

void UITextView::insertText(const QString &text)
{
    QTextCursor cursor = textCursor();
    if (!allowsReplacing(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), text))
        return;
    cursor.insertText(text);
}

void UITextView::keyPressEvent(QKeyEvent *event)
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    if (event->matches(QKeySequence::Paste)) {
        insertText(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    bool allowed = true;
    if (event->key() == Qt::Key_Backspace) {
        if (length > 0 || start > 0)
            allowed = allowsReplacing(length > 0 ? start : start - 1, length > 0 ? length : 1, QString());
    } else if (event->key() == Qt::Key_Delete) {
        allowed = allowsReplacing(start, length > 0 ? length : 1, QString());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        allowed = allowsReplacing(start, length, QStringLiteral("\n"));
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        allowed = allowsReplacing(start, length, event->text());
    }
    if (!allowed) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void UITextView::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (viewDelegate)
        viewDelegate->textViewDidBeginEditing(*this);
}

void UITextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (viewDelegate)
        viewDelegate->textViewDidEndEditing(*this);
}
