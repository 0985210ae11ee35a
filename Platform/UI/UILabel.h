#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include <optional>
#include <vector>

// Text in runs of their own colour and font, shown by UILabel and UIButton.
struct UIAttributedString {
    struct Run {
        QString text;
        QColor color;
        QFont font;
        bool hasFont = false;
        bool underline = false;
    };
    std::vector<Run> runs;

    UIAttributedString() = default;
    explicit UIAttributedString(const QString &text) { append(text); }
    UIAttributedString &append(const QString &text, const QColor &color = {});
    UIAttributedString &append(const QString &text, const QColor &color, const QFont &font, bool underline = false);
    QString string() const;
    QString toHtml() const;
};

// A label: plain text in one colour and font, or attributed text. A label of more lines than one keeps its words
// whole, as UIFont's fitting words tell: its lines break between words only, and a word wider than the label draws
// the whole text smaller, down to a floor, or is shortened with an ellipsis where even that is too wide. A label of
// text a person wrote shows it whole instead (showsWholeText): such a word breaks between its letters. The text and
// font it reports stay those it was given.
class UILabel : public QLabel {
    Q_OBJECT
public:
    explicit UILabel(const QString &text = {}, QWidget *parent = nullptr);
    ~UILabel() override;

    void setText(const QString &text);
    QString text() const { return plainText; }
    void clear() { setText(QString()); }
    void setAttributedText(const UIAttributedString &text);
    UIAttributedString attributedText() const { return attributed; }
    QColor textColor() const { return color; }
    void setTextColor(const QColor &color);
    // 0 wraps over as many lines as needed; 1 keeps one line.
    int numberOfLines() const { return lines; }
    void setNumberOfLines(int lines);
    void setTextAlignment(Qt::Alignment alignment) { setAlignment(alignment); }
    // The font set on the label; font() is the one it draws with, smaller while a word would not fit.
    QFont givenFont() const { return ownFont.value_or(font()); }
    // Text a person wrote (a comment, a caption, a name, a message) shows every character: the label wraps over as
    // many lines as it needs, and a word too wide for a line even at the smallest size breaks between its letters,
    // where a title's is shortened with an ellipsis. Plain and attributed text alike.
    bool showsWholeText() const { return whole; }
    void setShowsWholeText(bool whole);

    int heightForWidth(int width) const override;
    // The room of the text at the given font, however it is drawn at the width it has now.
    QSize sizeHint() const override;
    // As narrow as the widest word at the smallest size it may be drawn at.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What a wrapping label shows at a width: the font, smaller where a word would not fit, and the text (plain, or
    // rich for attributed text), with a break allowed after the marks inside a long address or link (a zero-width
    // space) and a word still too wide shortened, or broken where the label shows whole text.
    struct Fit {
        QFont font;
        QString text;
    };
    Fit fitFor(int textWidth) const;
    Fit attributedFitFor(int textWidth) const;
    bool isRichText() const;
    // The width the text is laid out in, for a label of this width.
    int textWidth(int labelWidth) const;
    // Shows the fit for the label's width, once it has been given one.
    void fitText();
    // The room a fit that is not the one shown takes, as the label lays its text out (at the label's width, or at
    // its preferred width for a width below 0). Measured without a widget of its own: a hidden window per label
    // would be visited by everything that walks the application's windows.
    QSize sizeFor(const Fit &fit, int width) const;

    // Everything the height of the shown text depends on: while it stays the same, a width asked again is answered
    // from the heights already measured instead of laying the text out anew.
    struct Measured {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        QMargins contents;
        bool whole = false;
        bool operator==(const Measured &) const = default;
    };
    Measured measuredFor() const;

    QString plainText;
    UIAttributedString attributed;
    // The text as given to the label: plain, or the attributed text's markup.
    QString givenText;
    bool whole = false;
    QColor color;
    int lines = 1;
    // The font set on the label, while it draws with a smaller one.
    std::optional<QFont> ownFont;
    bool fitting = false;
    mutable Measured measured;
    mutable std::vector<std::pair<int, int>> heights;
    // The widest word at the smallest size, and what it was measured for.
    mutable std::optional<std::pair<Measured, int>> narrowest;
};
