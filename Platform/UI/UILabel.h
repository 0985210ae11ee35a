#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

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

// A label: plain text in one colour and font, or attributed text.
class UILabel : public QLabel {
    Q_OBJECT
public:
    explicit UILabel(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return plainText; }
    void setAttributedText(const UIAttributedString &text);
    UIAttributedString attributedText() const { return attributed; }
    QColor textColor() const { return color; }
    void setTextColor(const QColor &color);
    // 0 wraps over as many lines as needed; 1 keeps one line.
    int numberOfLines() const { return lines; }
    void setNumberOfLines(int lines);
    void setTextAlignment(Qt::Alignment alignment) { setAlignment(alignment); }

    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A wrapping label breaks a word wider than itself instead of cutting it off: after the marks inside an address
    // or a link first, between letters where a part is still too wide. The text it reports stays the text it was
    // given.
    void breakLongWords();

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
        bool operator==(const Measured &) const = default;
    };
    Measured measuredFor() const;

    QString plainText;
    UIAttributedString attributed;
    QColor color;
    int lines = 1;
    mutable Measured measured;
    mutable std::vector<std::pair<int, int>> heights;
};
