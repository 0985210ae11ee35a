#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

// What the chart module draws: a scene the chart view has worked out from its options, with every text already
// formatted, so that the module is a thin renderer on QtCharts that needs nothing of the program that loads it.
namespace Platform::Charts {

// The time axis is always the horizontal one; the other is the value axis (steps) or the rows of an inverted chart.
struct Scene {
    struct Tick {
        double at = 0;
        QString label;
    };
    struct Bar {
        double timeFrom = 0;
        double timeTo = 0;
        double valueFrom = 0;
        double valueTo = 0;
        // Rich text (bold and line breaks).
        QString tooltip;
    };
    struct Line {
        double at = 0;
        int width = 1;
        bool dashed = false;
        QColor color;
    };

    QString title;
    QFont titleFont;
    QFont labelFont;

    double timeMin = 0;
    double timeMax = 1;
    bool timeAxisVisible = true;
    QString timeTitle;
    QList<Tick> ticks;

    bool valueAxisVisible = true;
    double valueMin = 0;
    double valueMax = 1;
    QString valueTitle;

    // Columns stand on the value 0; the bars of an inverted chart are rows, one above the other.
    bool rows = false;
    QList<Bar> bars;
    QString seriesName;
    QList<Line> lines;
    bool zoomsAlongTime = false;
};

// One drawing surface per chart view.
class Surface {
public:
    virtual ~Surface() = default;
    virtual QWidget *widget() = 0;
    virtual void show(const Scene &scene) = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Surface *makeSurface(QWidget *parent) = 0;
};

} // namespace Platform::Charts

#define PLATFORM_CHARTS_RENDERER_IID "platform.Charts.Renderer/1"
Q_DECLARE_INTERFACE(Platform::Charts::Renderer, PLATFORM_CHARTS_RENDERER_IID)
