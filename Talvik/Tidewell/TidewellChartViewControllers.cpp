/*
 * Builds two chart screens with the same layout and fills them once. loadView() creates the card
 * and the chart through layOut(), and viewDidLoad() then fills both from the optional fields.
 * Those fields must be set before the view loads, because nothing here reads them again
 * afterwards.
 */
#include "Talvik/Tidewell/TidewellChartViewControllers.h"

#include "Core/Localization/Categories/Tidewell.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Services/Chart/ChartView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/Tidewell/SleepView.h"
#include "Talvik/Tidewell/StepsView.h"
#include "Talvik/Tidewell/TidewellChartOptions.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QVBoxLayout>

namespace {

// The card above, the chart filling the rest; chart texts in the app's text styles so they follow the text size.
template <class Card>
void layOut(QWidget *view, Card *&card, Platform::ChartView *&chart)
{
    UILayer::of(view)->setBackgroundColor(QColor(0xF2, 0xF2, 0xF7));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    card = new Card(view);
    chart = new Platform::ChartView(view);
    chart->setFonts(UIFont::headline(), UIFont::caption1());
    chart->setMinimumHeight(240);
    column->addWidget(card);
    column->addWidget(chart, 1);
}

} // namespace

void StepsChartViewController::loadView()
{
    UIViewController::loadView();
    // layOut() takes the two pointers by reference and sets these members, which viewDidLoad()
    // dereferences without a check.
    layOut(view(), summaryView, chartView);
}

void StepsChartViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle(LocalizedString::Tidewell::Steps::title());
    summaryView->initialize(date.value_or(QDate()), nullptr);
    // Without data the card stays as initialize() left it, while yesterday's count and the chart
    // options below are still set.
    if (data)
        summaryView->setup(data->summary, lastSync, timeZone);
    summaryView->setStepsYesterday(stepsYesterday);
    chartView->setOptions(TidewellChartOptions::steps(data ? std::optional<StepsDetail>(data->details) : std::nullopt,
                                                      date, timeZone, Platform::DateFormatEnvironment::now()));
}

void SleepChartViewController::loadView()
{
    UIViewController::loadView();
    layOut(view(), summaryView, chartView);
}

void SleepChartViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle(LocalizedString::Tidewell::Sleep::title());
    summaryView->initialize(nullptr);
    if (data)
        summaryView->setup(data->summary, timeZone, date.value_or(QDate()));
    // The options are set without data too, with none in place of the sessions, so the chart is
    // configured either way.
    chartView->setOptions(
        TidewellChartOptions::sleep(data ? std::optional<SleepDetail>(data->details) : std::nullopt, date, timeZone));
}
