/*
 * Changes the text of labels and text views together with what has to follow: a cross-fade for a
 * label, a new height for a text view. Both text view setters finish in triggerLayout.
 */
#include "Talvik/UI/Text/TextViewExt.h"

#include "Core/Queue/MainQueue.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace UILabelExt {

void animateTextChange(UILabel *label, const std::optional<QString> &to, double duration)
{
    MainQueue::async(Platform::guarded(label, [label, to, duration] {
        // Guarded a second time, because the label can also go away between the start of the
        // transition and the moment it changes the text.
        UIViewAnimation::transition(label, duration, UIViewAnimationOption::transitionCrossDissolve,
                                    Platform::guarded(label, [label, to] { label->setText(to.value_or(QString())); }));
    }));
}

} // namespace UILabelExt

namespace UITextViewExt {

void setTextAndLayout(UITextView *view, const std::optional<QString> &text)
{
    if (!view)
        return;
    view->setText(text.value_or(QString()));
    triggerLayout(view);
}

void setAttributedTextAndLayout(UITextView *view, const std::optional<UIAttributedString> &text)
{
    if (!view)
        return;
    view->clear();
    if (text) {
        QTextCursor cursor(view->document());
        for (const auto &run : text->runs) {
            // A fresh format for each run, so no colour, font or underline carries over from the
            // one before.
            QTextCharFormat format;
            if (run.color.isValid())
                format.setForeground(run.color);
            if (run.hasFont)
                format.setFont(run.font);
            format.setFontUnderline(run.underline);
            cursor.insertText(run.text, format);
        }
    }
    triggerLayout(view);
}

void triggerLayout(UITextView *view)
{
    if (!view)
        return;
    // The height is measured from the text already in the view, so this has to run after the text
    // is set.
    view->setGeometry(view->x(), view->y(), view->width(), view->fittingHeight(view->width()));
}

} // namespace UITextViewExt
