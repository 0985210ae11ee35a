// The chart module: draws a chart view's scene with QtCharts. Bars are rectangles over a value axis in
// milliseconds (a QDateTimeAxis would label in the local zone and space its ticks by count), the hour labels a
// category axis at the scene's ticks, thinned to what fits, lines a dashed line series.
#include "Platform/Services/Charts/ChartRenderer.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace Platform::Charts {

namespace {

constexpr double barHalfHeight = 0.35;

class ChartSurface final : public QChartView, public Surface {
public:
    explicit ChartSurface(QWidget *parent)
        : QChartView(new QChart(), parent)
    {
        // No shape antialiasing: every shape is an upright rectangle or line, which it only blurs at the edges while
        // it makes each paint half as slow again. Text keeps its own smoothing.
        chart()->legend()->hide();
        chart()->setBackgroundRoundness(0);
        connect(chart(), &QChart::plotAreaChanged, this, [this] { placeRowLabels(); });
    }

    QWidget *widget() override { return this; }

    void show(const Scene &shown) override
    {
        scene = shown;
        QChart *c = chart();
        qDeleteAll(rowLabels);
        rowLabels.clear();
        rowSeries = nullptr;
        c->removeAllSeries();
        for (QAbstractAxis *axis : c->axes()) {
            c->removeAxis(axis);
            delete axis;
        }
        c->setTitle(scene.title);
        c->setTitleFont(scene.titleFont);

        timeAxis = new QValueAxis();
        timeAxis->setRange(scene.timeMin, scene.timeMax);
        timeAxis->setVisible(false);
        labels = new QCategoryAxis();
        labels->setRange(scene.timeMin, scene.timeMax);
        labels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        labels->setLabelsFont(scene.labelFont);
        labels->setTitleFont(scene.labelFont);
        labels->setTitleText(scene.timeTitle);
        labels->setVisible(scene.timeAxisVisible);
        labels->setGridLineVisible(true);
        valueAxis = new QValueAxis();
        valueAxis->setRange(scene.valueMin, scene.valueMax);
        valueAxis->setLabelsFont(scene.labelFont);
        valueAxis->setTitleFont(scene.labelFont);
        valueAxis->setTitleText(scene.valueTitle);
        valueAxis->setLabelFormat(QStringLiteral("%d"));
        valueAxis->setVisible(scene.valueAxisVisible);
        valueAxis->setGridLineVisible(scene.valueAxisVisible);
        c->addAxis(timeAxis, Qt::AlignBottom);
        c->addAxis(labels, Qt::AlignBottom);
        c->addAxis(valueAxis, Qt::AlignLeft);
        // The labels follow a zoom of the time axis.
        connect(timeAxis, &QValueAxis::rangeChanged, labels, [this](qreal min, qreal max) {
            labels->setRange(min, max);
            placeLabels();
        });

        addBars();
        for (const Scene::Line &line : scene.lines) {
            if (line.at < scene.timeMin || line.at > scene.timeMax)
                continue;
            auto *series = new QLineSeries();
            series->append(line.at, scene.valueMin);
            series->append(line.at, scene.valueMax);
            QPen pen(line.color, line.width);
            pen.setStyle(line.dashed ? Qt::DashLine : Qt::SolidLine);
            series->setPen(pen);
            attach(series);
        }
        setRubberBand(scene.zoomsAlongTime ? QChartView::HorizontalRubberBand : QChartView::NoRubberBand);
        placeLabels();
        placeRowLabels();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QChartView::resizeEvent(event);
        placeLabels();
        placeRowLabels();
    }

private:
    void attach(QAbstractSeries *series)
    {
        chart()->addSeries(series);
        series->attachAxis(timeAxis);
        series->attachAxis(valueAxis);
    }

    // Columns go into one area over the value 0; each row of an inverted chart is an area of its own.
    void addBars()
    {
        if (scene.bars.isEmpty())
            return;
        const QColor fill(124, 181, 236);
        // An area does not own the lines that bound it: it is made their parent, so that they go with it.
        auto style = [&](QAreaSeries *area) {
            area->upperSeries()->setParent(area);
            if (area->lowerSeries())
                area->lowerSeries()->setParent(area);
            area->setName(scene.seriesName);
            area->setBrush(fill);
            area->setPen(QPen(fill.darker(115), 0));
            connect(area, &QAreaSeries::hovered, this,
                    [this](const QPointF &point, bool state) { hovered(point, state); });
            attach(area);
        };
        if (!scene.rows) {
            auto *outline = new QLineSeries();
            for (const Scene::Bar &bar : scene.bars) {
                outline->append(bar.timeFrom, 0);
                outline->append(bar.timeFrom, bar.valueTo);
                outline->append(bar.timeTo, bar.valueTo);
                outline->append(bar.timeTo, 0);
            }
            style(new QAreaSeries(outline));
            return;
        }
        for (const Scene::Bar &bar : scene.bars) {
            auto *upper = new QLineSeries();
            auto *lower = new QLineSeries();
            upper->append(bar.timeFrom, bar.valueTo);
            upper->append(bar.timeTo, bar.valueTo);
            lower->append(bar.timeFrom, bar.valueFrom);
            lower->append(bar.timeTo, bar.valueFrom);
            auto *area = new QAreaSeries(upper, lower);
            style(area);
            rowSeries = area;
            // Each row says what it is, also without a pointer to hover over it: its tooltip's words, on it.
            auto *label =
                new QGraphicsSimpleTextItem(QTextDocumentFragment::fromHtml(bar.tooltip).toPlainText(), chart());
            label->setFont(scene.labelFont);
            label->setZValue(10);
            rowLabels.append(label);
        }
    }

    // Each row's label in the middle of its bar, kept within the plot where the bar is narrower than its words.
    void placeRowLabels()
    {
        if (!rowSeries || rowLabels.size() != scene.bars.size())
            return;
        const QRectF plot = chart()->plotArea();
        for (qsizetype i = 0; i < rowLabels.size(); ++i) {
            const Scene::Bar &bar = scene.bars[i];
            const QPointF middle = chart()->mapToPosition(
                QPointF((bar.timeFrom + bar.timeTo) / 2, (bar.valueFrom + bar.valueTo) / 2), rowSeries);
            QGraphicsSimpleTextItem *label = rowLabels[i];
            const QRectF box = label->boundingRect();
            const double left = std::clamp(middle.x() - box.width() / 2, plot.left(),
                                           std::max(plot.left(), plot.right() - box.width()));
            label->setPos(left, middle.y() - box.height() / 2);
        }
    }

    void hovered(const QPointF &point, bool state)
    {
        if (!state) {
            QToolTip::hideText();
            return;
        }
        for (const Scene::Bar &bar : scene.bars) {
            if (point.x() >= bar.timeFrom && point.x() <= bar.timeTo && point.y() >= bar.valueFrom
                && point.y() <= bar.valueTo) {
                QToolTip::showText(QCursor::pos(), bar.tooltip, this);
                return;
            }
        }
    }

    // Every n-th tick gets its label, n the smallest step at which the labels do not touch.
    void placeLabels()
    {
        if (!labels)
            return;
        for (const QString &label : labels->categoriesLabels())
            labels->remove(label);
        const double span = labels->max() - labels->min();
        const double width = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : double(this->width());
        if (scene.ticks.isEmpty() || span <= 0 || width <= 0)
            return;
        const QFontMetrics metrics(scene.labelFont);
        int widest = 0;
        for (const Scene::Tick &tick : scene.ticks)
            widest = qMax(widest, metrics.horizontalAdvance(tick.label));
        const double tickSpacing =
            scene.ticks.size() > 1 ? (scene.ticks[1].at - scene.ticks[0].at) / span * width : width;
        int step = 1;
        for (int candidate : {1, 2, 3, 4, 6, 12, 24}) {
            step = candidate;
            if (tickSpacing * candidate >= widest + metrics.averageCharWidth() * 2)
                break;
        }
        QStringList used;
        for (int i = 0; i < scene.ticks.size(); i += step) {
            const Scene::Tick &tick = scene.ticks[i];
            if (tick.at < labels->min() || tick.at > labels->max())
                continue;
            // The axis keeps one category per text; a repeated hour gets an invisible mark.
            QString label = tick.label;
            while (used.contains(label))
                label += QChar(0x200B);
            used << label;
            labels->append(label, tick.at);
        }
    }

    Scene scene;
    QList<QGraphicsSimpleTextItem *> rowLabels;
    QAreaSeries *rowSeries = nullptr;
    QValueAxis *timeAxis = nullptr;
    QCategoryAxis *labels = nullptr;
    QValueAxis *valueAxis = nullptr;
};

class QtChartsRenderer final : public QObject, public Renderer {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_CHARTS_RENDERER_IID)
    Q_INTERFACES(Platform::Charts::Renderer)

public:
    Surface *makeSurface(QWidget *parent) override { return new ChartSurface(parent); }
};

} // namespace

} // namespace Platform::Charts

#include "QtChartsRenderer.moc"
