/*
 * Shows text that shrinks or rewraps to suit the label's width. What was given (givenText,
 * ownFont) is kept apart from what QLabel holds: changes of text, wrapping, size or font lead to
 * fitText, which works out a fit for the current width and passes it to QLabel. Size queries work
 * from the given text and font, measure without changing the label, and keep costly results for as
 * long as a snapshot of their inputs stays equal.
 */
#include "Platform/UI/UILabel.h"

#include "Platform/UI/UIFont.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace {

// A font set in points has a pixel size of -1. The result has no fixed unit, so it serves only for
// ratios between sizes of one font.
double sizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

QFont scaledBy(QFont font, double ratio)
{
    // Keeps the font's own unit and stays above zero, as QFont takes no size of zero or less. At a
    // ratio of 0.8, 15 pixels become 12.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * ratio)));
    else
        font.setPointSizeF(std::max(0.5, font.pointSizeF() * ratio));
    return font;
}

} // namespace

UIAttributedString &UIAttributedString::append(const QString &text, const QColor &color)
{
    // Without a font of its own the run is drawn in the label's, and shrinks with it.
    runs.push_back({text, color, {}, false, false});
    return *this;
}

UIAttributedString &UIAttributedString::append(const QString &text, const QColor &color, const QFont &font,
                                               bool underline)
{
    runs.push_back({text, color, font, true, underline});
    return *this;
}

QString UIAttributedString::string() const
{
    QString all;
    for (const Run &run : runs)
        all += run.text;
    return all;
}

QString UIAttributedString::toHtml() const
{
    QString html;
    for (const Run &run : runs) {
        QString style;
        // An invalid colour is left out, so the run takes the colour of the text around it.
        if (run.color.isValid())
            style += QStringLiteral("color:rgba(%1,%2,%3,%4);")
                         .arg(run.color.red())
                         .arg(run.color.green())
                         .arg(run.color.blue())
                         .arg(run.color.alphaF());
        if (run.hasFont) {
            style += QStringLiteral("font-family:'%1';").arg(run.font.family());
            if (run.font.pixelSize() > 0)
                style += QStringLiteral("font-size:%1px;").arg(run.font.pixelSize());
            else
                style += QStringLiteral("font-size:%1pt;").arg(run.font.pointSizeF());
            style += QStringLiteral("font-weight:%1;").arg(run.font.weight());
            if (run.font.italic())
                style += QStringLiteral("font-style:italic;");
        }
        if (run.underline)
            style += QStringLiteral("text-decoration:underline;");
        // Escaping comes before the line breaks are put in; the other way round their tags would
        // show as text. Both values go into one arg() call, so a "%1" inside the text is not taken
        // for a placeholder.
        html += QStringLiteral("<span style=\"%1\">%2</span>")
                    .arg(style, run.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    return html;
}

UILabel::UILabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setText(text);
}

UILabel::~UILabel() = default;

void UILabel::setText(const QString &text)
{
    plainText = text;
    attributed = UIAttributedString(text);
    givenText = text;
    // Set before the text, so that markup in plain text is shown letter by letter. QLabel first
    // gets the text unfitted, and fitText replaces it where the width calls for that.
    setTextFormat(Qt::PlainText);
    QLabel::setText(text);
    fitText();
}

void UILabel::setAttributedText(const UIAttributedString &text)
{
    attributed = text;
    plainText = text.string();
    givenText = text.toHtml();
    setTextFormat(Qt::RichText);
    QLabel::setText(givenText);
    fitText();
}

void UILabel::setTextColor(const QColor &value)
{
    color = value;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, value);
    // Inside a scroll area (a table or grid cell) a label draws with the Text role it inherits.
    palette.setColor(QPalette::Text, value);
    setPalette(palette);
}

void UILabel::setNumberOfLines(int value)
{
    lines = value;
    // Any value but 1 wraps, and only a wrapping label has its words fitted.
    setWordWrap(value != 1);
    fitText();
}

void UILabel::setShowsWholeText(bool value)
{
    whole = value;
    // Whole text has to wrap, so this sets the line count to 0, which fits the text too. Turning
    // it off leaves the line count as it is.
    if (whole)
        setNumberOfLines(0);
    else
        fitText();
}

// Takes the given text and font, not the fitted ones, so that refitting at another width does not
// make the measured sizes stale.
UILabel::Measured UILabel::measuredFor() const
{
    Measured now;
    now.text = givenText;
    now.font = givenFont();
    now.alignment = alignment();
    now.wordWrap = wordWrap();
    now.format = textFormat();
    now.margin = margin();
    now.indent = indent();
    now.frameWidth = frameWidth();
    now.contents = contentsMargins();
    now.whole = whole;
    return now;
}

int UILabel::textWidth(int labelWidth) const
{
    const QMargins contents = contentsMargins();
    // A label 200 wide with contents margins of 10 on each side, a margin of 5 and no frame or
    // indent leaves 200 - 20 - 10 = 170. A negative indent takes nothing off.
    return labelWidth - contents.left() - contents.right() - 2 * frameWidth() - 2 * margin() - std::max(0, indent());
}

bool UILabel::isRichText() const
{
    return textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(QLabel::text()));
}

UILabel::Fit UILabel::fitFor(int width) const
{
    Fit fit{givenFont(), givenText};
    // A label on one line, or with no room for text, shows what it was given.
    if (!wordWrap() || width <= 0)
        return fit;
    // Rich text is fitted only when it must be shown whole; otherwise its markup stays untouched.
    if (textFormat() != Qt::PlainText)
        return whole && textFormat() == Qt::RichText ? attributedFitFor(width) : fit;
    // The font comes first, because the line breaks have to be measured at the size that will be
    // drawn.
    fit.font = UIFont::fittingWords(fit.font, plainText, width);
    fit.text = UIFont::wrappingWords(plainText, QFontMetrics(fit.font), width,
                                     whole ? UIFont::WordTooWide::broken : UIFont::WordTooWide::shortened);
    return fit;
}

UILabel::Fit UILabel::attributedFitFor(int width) const
{
    // Every run shrinks by the same share, as far as the run that needs it most: the runs keep their sizes to one
    // another, as a name in semibold keeps its size beside the text.
    const QFont own = givenFont();
    double ratio = 1.0;
    for (const UIAttributedString::Run &run : attributed.runs) {
        const QFont font = run.hasFont ? run.font : own;
        // The smallest share wins, and it starts at 1 so text never grows. If a run of 20 pixels
        // has to go down to 16, the ratio is 0.8 and a run of 10 pixels beside it is drawn at 8.
        ratio = std::min(ratio, sizeOf(UIFont::fittingWords(font, run.text, width)) / sizeOf(font));
    }
    UIAttributedString shown;
    for (const UIAttributedString::Run &run : attributed.runs) {
        const QFont font = scaledBy(run.hasFont ? run.font : own, ratio);
        const QString text = UIFont::wrappingWords(run.text, QFontMetrics(font), width, UIFont::WordTooWide::broken);
        // A run without a font stays without one: it takes the label's font, which is returned
        // scaled by the same ratio.
        if (run.hasFont)
            shown.append(text, run.color, font, run.underline);
        else
            shown.append(text, run.color);
    }
    // At a ratio of 1 the font is returned untouched, so no rounding makes it differ from the
    // given one.
    return {ratio < 1.0 ? scaledBy(own, ratio) : own, shown.toHtml()};
}

QSize UILabel::sizeFor(const Fit &fit, int width) const
{
    // As the label's own layout measures: its margin and indent around the text, its contents margins around
    // those, and no less than its minimum size.
    if (minimumWidth() > 0)
        width = std::max(width, minimumWidth());
    const QMargins contents = contentsMargins();
    const QSize around(contents.left() + contents.right(), contents.top() + contents.bottom());
    const QFontMetrics metrics(fit.font);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int hextra = 2 * margin();
    int vextra = hextra;
    int indented = indent();
    // A negative indent is an automatic one: with a frame it is the width of an "x" less twice the
    // margin, so 8 and a margin of 2 give 4. Without a frame it stays negative and adds nothing.
    if (indented < 0 && frameWidth() > 0)
        indented = metrics.horizontalAdvance(QLatin1Char('x')) - 2 * margin();
    if (indented > 0) {
        // The indent moves text away from the edge it is aligned to, so text centred along an axis
        // needs no room for it there.
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += indented;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += indented;
    }
    QSize text;
    if (isRichText()) {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        document.setDefaultFont(fit.font);
        document.setHtml(fit.text);
        QTextOption option = document.defaultTextOption();
        option.setAlignment(alignment());
        option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        document.setDefaultTextOption(option);
        QTextFrameFormat frame = document.rootFrame()->frameFormat();
        // A text document has a margin of its own by default, which would add to the label's
        // margins counted above.
        frame.setMargin(0);
        document.rootFrame()->setFrameFormat(frame);
        if (!wordWrap())
            document.setTextWidth(-1);
        else if (width >= 0)
            document.setTextWidth(std::max(width - hextra - around.width(), 0));
        else
            document.adjustSize();
        // Rounded up, since a fraction cut off could clip the last line or force another break.
        const QSizeF laid = document.documentLayout()->documentSize();
        text = QSize(int(std::ceil(laid.width())), int(std::ceil(laid.height())));
    } else {
        const int flags = (align & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | (wordWrap() ? Qt::TextWordWrap : 0);
        // Without a width a wrapping text takes about 80 letters, or fewer where it then fills fewer lines.
        const bool tryWidth = width < 0 && wordWrap();
        int room = tryWidth ? std::min(metrics.averageCharWidth() * 80, maximumWidth()) : width < 0 ? 2000 : width;
        room -= hextra + around.width();
        QRect bounds = metrics.boundingRect(0, 0, room, 2000, flags, fit.text);
        // With letters 7 wide on average and no margins the room is 560. Text of under four lines
        // that is wider than 280 is tried again at 280, and if it then fills under two lines and
        // is wider than 140, at 140.
        if (tryWidth && bounds.height() < 4 * metrics.lineSpacing() && bounds.width() > room / 2)
            bounds = metrics.boundingRect(0, 0, room / 2, 2000, flags, fit.text);
        if (tryWidth && bounds.height() < 2 * metrics.lineSpacing() && bounds.width() > room / 4)
            bounds = metrics.boundingRect(0, 0, room / 4, 2000, flags, fit.text);
        text = bounds.size();
    }
    return (text + QSize(hextra, vextra) + around).expandedTo(minimumSize());
}

int UILabel::heightForWidth(int width) const
{
    // Layouts ask a label for its height at the same few widths many times over while a screen is built.
    Measured now = measuredFor();
    // The heights belong to one snapshot, so any difference drops them all.
    if (!(now == measured)) {
        measured = std::move(now);
        heights.clear();
    }
    for (const auto &[known, height] : heights)
        if (known == width)
            return height;
    // The height of what the label shows at that width, which may differ from what it shows at its own width.
    const Fit fit = fitFor(textWidth(width));
    // QLabel can answer for itself only while it holds exactly this fit; any other has to be
    // measured from outside.
    const bool shown = fit.font == font() && fit.text == QLabel::text();
    const int height = shown ? QLabel::heightForWidth(width) : sizeFor(fit, width).height();
    constexpr std::size_t kept = 8;
    // At most eight widths are kept, and the one measured first goes first.
    if (heights.size() == kept)
        heights.erase(heights.begin());
    heights.emplace_back(width, height);
    return height;
}

QSize UILabel::sizeHint() const
{
    // QLabel's answer holds only while it has the given text and font. Otherwise these are
    // measured at the preferred width, so that a label made narrow does not ask for less room
    // because its text has shrunk.
    if (!ownFont && QLabel::text() == givenText)
        return QLabel::sizeHint();
    return sizeFor({givenFont(), givenText}, -1);
}

QSize UILabel::minimumSizeHint() const
{
    QSize least = QLabel::minimumSizeHint();
    const bool measurable = textFormat() == Qt::PlainText || (whole && textFormat() == Qt::RichText);
    if (!measurable || !wordWrap() || plainText.isEmpty())
        return least;
    // Asked for as often as the height: the widest word is measured again only when the text or the font changed.
    const Measured now = measuredFor();
    if (!narrowest || !(narrowest->first == now)) {
        // A width of 1 is too narrow for a word, so this gives the smallest size fitting goes down
        // to.
        const QFont smallest = UIFont::fittingWords(now.font, plainText, 1);
        const QFontMetrics metrics(smallest);
        // Whole text breaks a word between its letters where it must: its widest letter is the least it needs.
        int widest = 0;
        if (whole) {
            // Steps by grapheme, so an accent or a joined emoji is measured together with its base
            // and not as a letter of its own.
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, plainText);
            for (qsizetype start = 0, end = letters.toNextBoundary(); end != -1;
                 start = end, end = letters.toNextBoundary())
                widest = std::max(widest, metrics.horizontalAdvance(plainText.mid(start, end - start)));
        } else {
            widest = UIFont::widestWordPart(plainText, metrics, 0);
        }
        narrowest = {now, widest};
    }
    // The width less the text width is what margins, frame and indent take, whatever the width. A
    // widest word of 60 with 30 around it gives 90, used only where QLabel asks for more.
    least.setWidth(std::min(least.width(), narrowest->second + width() - textWidth(width())));
    return least;
}

void UILabel::fitText()
{
    // Until the label has been given its size its width says nothing; the resize that gives it fits the words.
    if (!testAttribute(Qt::WA_Resized) && !ownFont)
        return;
    const Fit fit = testAttribute(Qt::WA_Resized) ? fitFor(textWidth(width())) : Fit{givenFont(), givenText};
    if (fit.font != font()) {
        // Remembered at the first shrink only: later on, font() is already the smaller one.
        if (!ownFont)
            ownFont = font();
        const QFont own = *ownFont;
        // setFont sends a font change straight away, and changeEvent would otherwise take the
        // fitted font for a newly given one.
        fitting = true;
        QLabel::setFont(fit.font);
        fitting = false;
        // Back at the given font there is nothing to remember, and givenFont() reads font() again.
        if (fit.font == own)
            ownFont.reset();
    }
    // Goes to QLabel directly, because the label's own setText would record the fitted text as the
    // given one.
    if (fit.text != QLabel::text())
        QLabel::setText(fit.text);
}

void UILabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitText();
}

void UILabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !fitting) {
        // A font set from outside is the label's own from now on.
        ownFont.reset();
        fitText();
    }
}
