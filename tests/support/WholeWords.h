#pragma once

#include "Platform/UI/UILabel.h"

#include <QFontInfo>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <climits>

// What a person would read as a broken word in the wrapping labels under root (root too, when it is one): a line that
// starts inside a word ("Contact|s"), a line that runs past the label's edge, or lines taller than the label. A break
// after a hyphen, or after the marks inside an address or a link ("anna@|family.example"), is no broken word. Each entry names the label's
// text and what is wrong; none when every word shows whole.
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
        if (!label->isVisible() || !label->wordWrap() || label->textFormat() != Qt::PlainText)
            continue;
        const QString shown = label->QLabel::text();
        const int width = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        QTextLayout layout(shown, label->font());
        QTextOption option(label->alignment());
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
            const int start = line.textStart();
            const QString text = shown.mid(start, line.textLength()).trimmed();
            if (line.naturalTextWidth() > width + 0.5)
                broken << QStringLiteral("%1: \"%2\" runs past the edge (%3 of %4)")
                              .arg(label->text(), text)
                              .arg(line.naturalTextWidth())
                              .arg(width);
            if (start == 0)
                continue;
            const QChar before = shown.at(start - 1);
            // After a hyphen ("re-|link") a line breaks as in print.
            const bool betweenWords =
                before.isSpace() || before == QLatin1Char('-') || before == QChar(0x2010)
                || (before == allowedBreak && start >= 2 && QStringView(u"@./-_:?&=").contains(shown.at(start - 2)));
            if (!betweenWords)
                broken << QStringLiteral("%1: a line starts inside a word at \"%2\"").arg(label->text(), text);
        }
        layout.endLayout();
        if (label->height() < label->heightForWidth(label->width()))
            broken << QStringLiteral("%1: %2 high of the %3 its lines need")
                          .arg(label->text())
                          .arg(label->height())
                          .arg(label->heightForWidth(label->width()));
    }
    return broken;
}

// The runs of text a widget draws that do not show whole: cut by the clip in force where they are drawn (a title
// drawn into a rectangle narrower than itself) or reaching past the widget's edges. Each entry names the text and
// where it was cut; none when every letter shows.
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
            if (drawn.left() < room.left() - slack || drawn.right() > room.right() + slack)
                recorder->cut << QStringLiteral("\"%1\" from %2 to %3, its room from %4 to %5")
                                     .arg(item.text())
                                     .arg(drawn.left())
                                     .arg(drawn.right())
                                     .arg(room.left())
                                     .arg(room.right());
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
