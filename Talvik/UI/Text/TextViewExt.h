#pragma once

#include <QString>

#include <optional>

struct UIAttributedString;
class UILabel;
class UITextView;

namespace UILabelExt {
// Cross-fades the label to the new text on the next turn of the main queue (none clears it). Callable from any
// thread; nothing happens when the label is gone by then.
void animateTextChange(UILabel *label, const std::optional<QString> &to, double duration = 0.25);
} // namespace UILabelExt

namespace UITextViewExt {
void setTextAndLayout(UITextView *view, const std::optional<QString> &text);
void setAttributedTextAndLayout(UITextView *view, const std::optional<UIAttributedString> &text);
// Keeps origin and width and makes the height fit the text at that width.
void triggerLayout(UITextView *view);
} // namespace UITextViewExt
