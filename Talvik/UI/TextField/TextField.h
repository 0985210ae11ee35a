#pragma once

#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"

#include <QColor>

#include <optional>

// The app's one-line input: a rounded field whose border shows whether it is being edited or disabled. It is 48
// points high; a larger text size makes it taller so the text is never cut off. A read-only value (a date chosen on
// a wheel, an address an invitation fixed) cannot be scrolled through, so one too long for the field is drawn
// smaller, down to `minimumScale` of the field's own size, instead of being cut at the edge; one too long even then
// is drawn at the field's own size over as many lines as it takes, and the field grows to hold them.
class TextField : public UITextField {
    Q_OBJECT
public:
    static constexpr int fixedHeight = 48;
    static constexpr double minimumScale = 0.6;

    explicit TextField(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines the text is drawn in: one, unless a read-only value is too long for one line.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitText();
    // The lines of the text at the field's own font within `room` points.
    QStringList wrappedLines(int room) const;
    int textRoom() const;

    void displayDefault();
    void displayFocused();
    void displayDisabled();

    // The font the field was given; what it draws with may be smaller while its read-only text would not fit.
    QFont ownFont;
    bool fitting = false;
    // A read-only value too long for one line even at the smallest size.
    bool wraps = false;
};

// A multi-line text view with a designer-set corner radius, border colour and inner padding.
class TextView : public UITextView {
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);

    double cornerRadius() const;
    void setCornerRadius(double radius);
    // Also makes the border 1 point wide, with no colour for none.
    std::optional<QColor> borderColor() const { return border; }
    void setBorderColor(const std::optional<QColor> &color);
    // True insets the text by 15 above and below and 10 at the sides; false leaves the inset as it is.
    bool padding() const { return padded; }
    void setPadding(bool value);

private:
    std::optional<QColor> border;
    bool padded = false;
};

namespace UITextFieldExt {
// The text without whitespace and newlines at either end.
QString trimmedText(const UITextField *field);
// A thick brand-coloured, rounded and clipping border, or none.
void applyBrandingBorder(UITextField *field, bool enable);
} // namespace UITextFieldExt
