#pragma once

#include "Platform/Services/Chart/ChartOptions.h"

#include <QFont>
#include <QWidget>

namespace Platform {

namespace Charts {
class Surface;
}

// A chart configured by one options object. Setting the options replaces the earlier ones and draws the chart
// anew. The drawing is done by the chart module, loaded on first use (or by `preload`); without it the view stays
// blank and the log says why.
class ChartView : public QWidget {
public:
    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    const ChartOptions &options() const { return current; }
    void setOptions(const ChartOptions &options);

    // The fonts of the title and of the axis labels (the app's text styles, so that they follow the text size).
    void setFonts(const QFont &title, const QFont &labels);

    // Loads the chart module once; true when it is there.
    static bool preload();

private:
    void draw();

    ChartOptions current;
    QFont titleFont;
    QFont labelFont;
    Charts::Surface *surface = nullptr;
};

} // namespace Platform
