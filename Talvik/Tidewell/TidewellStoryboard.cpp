/*
 * Registers the tab's five screens and links them: the pager is embedded in the main screen, which
 * picks it up in its prepare(), and a day page can show either of the two chart screens.
 */
#include "Talvik/Tidewell/TidewellStoryboard.h"

#include "Platform/UI/UIPageViewController.h"
#include "Talvik/Tidewell/DateSummaryViewController.h"
#include "Talvik/Tidewell/TidewellChartViewControllers.h"
#include "Talvik/Tidewell/TidewellViewController.h"

std::shared_ptr<UIStoryboard> TidewellStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<TidewellViewController>()
        .scene<UIPageViewController>()
        .scene<DateSummaryViewController>()
        .scene<StepsChartViewController>()
        .scene<SleepChartViewController>()
        .embed<TidewellViewController, UIPageViewController>()
        .show<DateSummaryViewController, StepsChartViewController>()
        .show<DateSummaryViewController, SleepChartViewController>()
        .build();
}
