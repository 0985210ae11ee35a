#pragma once

#include "Platform/UI/UILabel.h"

#include <QFontInfo>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <climits>

// A line of a label's text as it is laid out: where it starts in the shown text, how long it is, how wide it is drawn.
struct LaidOutLine {
    qsizetype start;
    qsizetype length;
    qreal width;
    // The first line of a paragraph starts no word.
    bool startsParagraph;
};

// The shown text of a label (plain, or the text of its markup) and its lines at `width`, as the label lays it out.
inline std::pair<QString, QList<LaidOutLine>> laidOutLines(const UILabel *label, int width, qreal *height)
{
    QTextOption option(label->alignment());
    option.setWrapMode(QTextOption::WordWrap);
    QList<LaidOutLine> lines;
    *height = 0;
    if (label->textFormat() == Qt::PlainText) {
        const QString shown = label->QLabel::text();
        QTextLayout layout(shown, label->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            *height += line.height();
            lines.append({line.textStart(), line.textLength(), line.naturalTextWidth(), line.textStart() == 0});
        }
        layout.endLayout();
        return {shown, lines};
    }
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setHtml(label->QLabel::text());
    document.setDefaultTextOption(option);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    document.setTextWidth(width);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            *height += line.height();
            lines.append({block.position() + line.textStart(), line.textLength(), line.naturalTextWidth(), i == 0});
        }
    }
    return {document.toPlainText(), lines};
}

// What a person would read as a broken word in the wrapping labels under root (root too, when it is one): a line that
// starts inside a word ("Contact|s"), a line that runs past the label's edge, or lines taller than the label. A break
// after a hyphen, or after the marks inside an address or a link ("anna@|family.example"), is no broken word; nor,
// in a label of whole text (plain or attributed), a break inside a word too wide for the line at the size it is
// drawn. Each entry names the label's text and what is wrong; none when every word shows whole.
inline QStringList brokenWords(const QWidget *root)
{
    QList<const UILabel *> labels;
    if (const auto *label = qobject_cast<const UILabel *>(root))
        labels << label;
    for (const UILabel *label : root->findChildren<const UILabel *>())
        labels << label;
    QStringList broken;
    const QChar allowedBreak(0x200B);
    for (const UILabel *label : labels) {
        const bool richWhole = label->textFormat() == Qt::RichText && label->showsWholeText();
        if (!label->isVisible() || !label->wordWrap() || (label->textFormat() != Qt::PlainText && !richWhole))
            continue;
        const int width = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        qreal height = 0;
        const auto [shown, lines] = laidOutLines(label, width, &height);
        // The word around a position, as it reads without the breaks put into it.
        const auto wordAround = [&shown](qsizetype at) {
            qsizetype from = at;
            while (from > 0 && !shown.at(from - 1).isSpace())
                --from;
            qsizetype to = at;
            while (to < shown.size() && !shown.at(to).isSpace())
                ++to;
            return shown.mid(from, to - from).remove(QChar(0x200B));
        };
        for (const LaidOutLine &line : lines) {
            const QString text = shown.mid(line.start, line.length).trimmed();
            if (line.width > width + 0.5)
                broken << QStringLiteral("%1: \"%2\" runs past the edge (%3 of %4)")
                              .arg(label->text(), text)
                              .arg(line.width)
                              .arg(width);
            if (line.startsParagraph)
                continue;
            const qsizetype start = line.start;
            const QChar before = shown.at(start - 1);
            // After a hyphen ("re-|link") a line breaks as in print.
            const bool betweenWords =
                before.isSpace() || before == QLatin1Char('-') || before == QChar(0x2010)
                || (before == allowedBreak && start >= 2 && QStringView(u"@./-_:?&=").contains(shown.at(start - 2)));
            // Whole text breaks a word between its letters only when the word is wider than the line.
            const bool lastResort = before == allowedBreak && label->showsWholeText()
                                    && label->fontMetrics().horizontalAdvance(wordAround(start)) > width;
            if (!betweenWords && !lastResort)
                broken << QStringLiteral("%1: a line starts inside a word at \"%2\"").arg(label->text(), text);
        }
        if (label->height() < label->heightForWidth(label->width()))
            broken << QStringLiteral("%1: %2 high of the %3 its lines need")
                          .arg(label->text())
                          .arg(label->height())
                          .arg(label->heightForWidth(label->width()));
    }
    return broken;
}

// The runs of text a widget draws that do not show whole: cut by the clip in force where they are drawn (a title
// drawn into a rectangle narrower than itself) or reaching past the widget's edges, at the sides or below or above
// it (the last line of a text in a row too short for it). Each entry names the text and where it was cut; none when
// every letter shows.
class TextRunRecorder : public QPaintDevice {
public:
    explicit TextRunRecorder(QWidget *widget)
        : widget(widget)
    {
    }
    ~TextRunRecorder() override = default;

    QStringList cut;
    QStringList drawn;
    // The pixel size of each run's font.
    QList<int> sizes;

    QPaintEngine *paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return widget->width();
        case PdmHeight:
            return widget->height();
        case PdmWidthMM:
            return widget->widthMM();
        case PdmHeightMM:
            return widget->heightMM();
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return widget->logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRunRecorder *recorder)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , recorder(recorder)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override { }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { }
        void drawPath(const QPainterPath &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            QPainter *painter = this->painter();
            const QRectF drawn(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            recorder->drawn << item.text();
            recorder->sizes << QFontInfo(item.font()).pixelSize();
            // The widget's own rectangle in the painter's coordinates.
            const QRectF own = painter->deviceTransform().inverted().mapRect(QRectF(recorder->widget->rect()));
            QRectF room = own;
            if (painter->hasClipping())
                room &= painter->clipBoundingRect();
            constexpr qreal slack = 0.5;
            const auto span = [](const QRectF &rect) {
                return QStringLiteral("(%1, %2) to (%3, %4)")
                    .arg(rect.left())
                    .arg(rect.top())
                    .arg(rect.right())
                    .arg(rect.bottom());
            };
            if (drawn.left() < room.left() - slack || drawn.right() > room.right() + slack
                || drawn.top() < room.top() - slack || drawn.bottom() > room.bottom() + slack)
                recorder->cut
                    << QStringLiteral("\"%1\" from %2, its room from %3").arg(item.text(), span(drawn), span(room));
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRunRecorder *recorder;
    };

    QWidget *widget;
    mutable Engine engine{this};
};

inline QStringList cutTexts(QWidget *widget)
{
    TextRunRecorder recorder(widget);
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorder.cut;
}

// The texts a widget draws, run by run, as a person reads them: a title shortened with an ellipsis shows it.
inline QStringList drawnTexts(QWidget *widget)
{
    TextRunRecorder recorder(widget);
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorder.drawn;
}

// The pixel sizes of the fonts a widget draws its texts with, run by run.
inline QList<int> drawnSizes(QWidget *widget)
{
    TextRunRecorder recorder(widget);
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorder.sizes;
}
