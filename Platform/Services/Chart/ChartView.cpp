/*
 * Keeps the latest options and fonts and hands the renderer a freshly computed scene whenever
 * either is set. The surface is made on the first draw that finds the module, with the view as its
 * parent.
 */
#include "Platform/Services/Chart/ChartView.h"

#include "Platform/Foundation/Module.h"
#include "Platform/Services/Chart/ChartScene.h"

#include <QVBoxLayout>

namespace Platform {

namespace {

Charts::Renderer *renderer()
{
    // The static keeps a null result too, so a failed load is not tried again while the process
    // runs.
    static Charts::Renderer *const loaded = moduleInterface<Charts::Renderer>(QStringLiteral(PLATFORM_CHARTS_MODULE));
    return loaded;
}

} // namespace

ChartView::ChartView(QWidget *parent)
    : QWidget(parent)
    , titleFont(font())
    , labelFont(font())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

ChartView::~ChartView() = default;

bool ChartView::preload()
{
    return renderer() != nullptr;
}

void ChartView::setOptions(const ChartOptions &options)
{
    current = options;
    draw();
}

void ChartView::setFonts(const QFont &title, const QFont &labels)
{
    titleFont = title;
    labelFont = labels;
    draw();
}

void ChartView::draw()
{
    if (!surface) {
        Charts::Renderer *module = renderer();
        if (!module)
            return;
        surface = module->makeSurface(this);
        layout()->addWidget(surface->widget());
    }
    surface->show(chartScene(current, titleFont, labelFont));
}

} // namespace Platform
