#include "Platform/UI/UITextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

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

int UITextView::fittingHeight(int width) const
{
    // Laid out on a copy line by line as the view lays out its own blocks, at the width its text gets once no scroll
    // bar is needed. The view shows the text from one document margin down and scrolls as soon as the blocks, the
    // last with the bottom margin, take more than its height less that margin and a pixel.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(font());
    const QMargins chrome = contentsMargins() + viewportMargins();
    const qreal margin = copy->documentMargin();
    const qreal lineWidth =
        lineWrapMode() == NoWrap ? qreal(INT_MAX) : std::max(0, width - chrome.left() - chrome.right()) - 2 * margin;
    const QTextOption option = copy->defaultTextOption();
    qreal blocks = 0;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        // What a run's format leaves open comes from the view's font, as in the view's own document.
        layout->setFont(copy->defaultFont());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(std::max<qreal>(0, lineWidth));
            blocks += line.height();
            if (line.leading() < 0)
                blocks += std::ceil(line.leading());
        }
        layout->endLayout();
    }
    return int(std::ceil(2 * margin + blocks)) + 1 + chrome.top() + chrome.bottom();
}

void UITextView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    dropNeedlessScrollBar();
}

void UITextView::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    dropNeedlessScrollBar();
}

void UITextView::dropNeedlessScrollBar()
{
    // A scroll bar that showed while the view was shorter wraps the text narrower than the view, which can keep
    // the text too long for the view once it has grown to hold it: with the whole text in view, the bar goes and the
    // text takes the view's width.
    QScrollBar *bar = verticalScrollBar();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && bar->isVisibleTo(this) && bar->maximum() > 0
        && fittingHeight(width()) <= height())
        bar->setRange(0, 0);
}
