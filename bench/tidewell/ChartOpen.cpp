// The steps and sleep chart screens opened to their first paint (the window drawn once), each beside a bare
// QChartView given the same series and axes, alternately in one process: a week of hourly steps (168 entries, of
// which the screen draws the chosen day's 24 columns, as does the bare chart) and 14 sleep sessions. Prints the
// medians and the ratios.
//
//   build/release/bench/bench-tidewell-charts [openings=20]
#include "Platform/Services/Chart/ChartView.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/Tidewell/TidewellChartOptions.h"
#include "Talvik/Tidewell/TidewellChartViewControllers.h"
#include "Talvik/UI/Font/UIFontStyle.h"
#include "bench/support/ScreenBench.h"

#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QTimeZone>
#include <QValueAxis>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Times how long a screen or chart takes from construction to a drawn picture. The data builders
// make fixed input, which main also flattens into pairs of milliseconds for the bare charts. Each
// opener hands untilPainted one function that builds and shows a widget and one that takes it
// down, so all the figures come from the same clock and the same steps. The zone, day and week
// start below are shared by the data, the screens and the bare charts, which keeps them on the
// same range.
const QTimeZone zone("Europe/Oslo");
const QDate day(2026, 12, 7);
// Six days back makes the 168 hours run from 1 December 00:00 to the last hour of the chosen day,
// 7 December 23:00.
const QDateTime weekStart(day.addDays(-6), QTime(0, 0), zone);

StepsData week()
{
    StepsData data;
    data.summary.count = 0;
    for (int hour = 0; hour < 168; ++hour) {
        // Only the hours 7 to 21 have steps, between 200 and 1099, which stays under the bare
        // chart's limit of 1200. At 7:00 on the chosen day hour is 151: 151 * 37 = 5587, the
        // remainder by 900 is 187, and so 387 steps.
        const qint64 steps = (hour % 24 >= 7 && hour % 24 <= 21) ? 200 + (hour * 37) % 900 : 0;
        data.details.hourly.append({weekStart.addSecs(qint64(hour) * 3600), steps});
        data.summary.count += steps;
    }
    data.summary.activeHours = 15;
    return data;
}

// A session starts every 50 minutes from 21:00 on the eve and lasts 40, leaving gaps of 10. The
// fourteenth starts 650 minutes in, at 07:50, and ends at 08:30, so all fit the bare chart's range
// from noon to noon.
SleepData nights()
{
    SleepData data;
    for (int i = 0; i < 14; ++i) {
        const QDateTime start = QDateTime(day.addDays(-1), QTime(21, 0), zone).addSecs(qint64(i) * 50 * 60);
        data.details.sessions.append({start, start.addSecs(40 * 60)});
    }
    // The 60.0 keeps the fraction: 560 minutes give 9.33 hours, where whole-number division would
    // give 9.
    data.summary.hours = 14 * 40 / 60.0;
    data.summary.firstStarted = data.details.sessions.first().start;
    data.summary.lastEnded = data.details.sessions.last().end;
    return data;
}

// The time covers building, showing, handling the queued events and drawing; taking the widget
// down comes after the clock is read. Returns milliseconds, or -1 when the grab gives a null
// picture.
double untilPainted(const std::function<QWidget *()> &open, const std::function<void()> &close)
{
    QElapsedTimer clock;
    clock.start();
    QWidget *shown = open();
    QCoreApplication::processEvents();
    // grab() renders the widget into a pixmap at once, so the drawing falls inside the timed span
    // without waiting for the platform to ask for a paint.
    const bool painted = !shown->grab().isNull();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    close();
    QCoreApplication::processEvents();
    return painted ? ms : -1;
}

// Screen must have data, timeZone and date members, which are filled in before the screen goes
// into a window. The window's pointer lives outside both functions: it keeps the window alive
// while it is grabbed and lets the second function release it.
template <class Screen, class Data>
double openScreen(const Data &data)
{
    std::shared_ptr<UIWindow> window;
    return untilPainted(
        [&] {
            auto screen = std::make_shared<Screen>();
            screen->data = data;
            screen->timeZone = zone;
            screen->date = day;
            window = std::make_shared<UIWindow>();
            window->setRootViewController(std::make_shared<UINavigationController>(screen));
            window->makeKeyAndVisible();
            return window->widget();
        },
        [&] {
            window->setHidden(true);
            window.reset();
        });
}

// The steps chart alone, as the screen fills it, without the screen's card and bar: the split of the screen's figure.
double openStepsChartAlone(const StepsData &data)
{
    // The view has no parent, so it belongs to this function: the first lambda creates it and the
    // second deletes it.
    Platform::ChartView *view = nullptr;
    return untilPainted(
        [&] {
            view = new Platform::ChartView();
            view->resize(UIScreen::defaultWidth, UIScreen::defaultHeight);
            view->setFonts(UIFont::headline(), UIFont::caption1());
            // The last argument is a fixed moment on the chosen day, so the options do not depend
            // on when the benchmark is run.
            view->setOptions(TidewellChartOptions::steps(data.details, day, zone, QDateTime(day, QTime(15, 0), zone)));
            view->show();
            return view;
        },
        [&] { delete view; });
}

// What the chart module makes of a scene: a hidden time axis, hour labels, a value axis and the areas.
QChartView *bareChart(const std::vector<std::pair<double, double>> &columns,
                      const std::vector<std::pair<double, double>> &rows)
{
    auto *chart = new QChart();
    auto *time = new QValueAxis();
    auto *labels = new QCategoryAxis();
    auto *value = new QValueAxis();
    // Empty rows mean the steps chart, which runs from midnight to midnight of the chosen day.
    // With rows the range is that of a night: 6 December 12:00 to 7 December 12:00.
    const double from = double(
        QDateTime(day, QTime(rows.empty() ? 0 : 12, 0), zone).addDays(rows.empty() ? 0 : -1).toMSecsSinceEpoch());
    const double to = from + 24.0 * 3600e3;
    time->setRange(from, to);
    time->setVisible(false);
    labels->setRange(from, to);
    labels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int hour = 0; hour <= 24; hour += 3)
        labels->append(QStringLiteral("%1:00").arg(hour), from + (to - from) * hour / 24);
    // Sleep gets one unit of height for each session, so 14 sessions give a range of 0 to 14.
    value->setRange(0, rows.empty() ? 1200 : double(rows.size()));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(labels, Qt::AlignBottom);
    chart->addAxis(value, Qt::AlignLeft);
    // A series has to be in the chart before axes can be attached to it, hence addSeries first.
    // The chart then owns the series.
    const auto attach = [&](QAreaSeries *area) {
        area->setBrush(QColor(124, 181, 236));
        chart->addSeries(area);
        area->attachAxis(time);
        area->attachAxis(value);
    };
    if (!columns.empty()) {
        auto *outline = new QLineSeries();
        for (const auto &[start, steps] : columns) {
            // The columns hold the whole week; only the 24 that start within the range are kept,
            // the end itself excluded.
            if (start < from || start >= to)
                continue;
            // Four points draw one column: 387 steps at 7:00 go up from 0 to 387, across to 8:00
            // and back down to 0. All columns share this one outline and so make a single area.
            outline->append(start, 0);
            outline->append(start, steps);
            outline->append(start + 3600e3, steps);
            outline->append(start + 3600e3, 0);
        }
        attach(new QAreaSeries(outline));
    }
    // Session i fills the band between heights i and i + 1, as an area series of its own.
    for (size_t i = 0; i < rows.size(); ++i) {
        auto *upper = new QLineSeries();
        auto *lower = new QLineSeries();
        upper->append(rows[i].first, double(i + 1));
        upper->append(rows[i].second, double(i + 1));
        lower->append(rows[i].first, double(i));
        lower->append(rows[i].second, double(i));
        attach(new QAreaSeries(upper, lower));
    }
    // The view takes ownership of the chart, so deleting the view also frees the axes and series.
    auto *view = new QChartView(chart);
    view->resize(UIScreen::defaultWidth, UIScreen::defaultHeight);
    return view;
}

// One of the two lists is passed empty, which picks the kind of chart. The chart is built inside
// the timed function, so its construction counts as the screen's does.
double openBare(const std::vector<std::pair<double, double>> &columns,
                const std::vector<std::pair<double, double>> &rows)
{
    QChartView *view = nullptr;
    return untilPainted(
        [&] {
            view = bareChart(columns, rows);
            view->show();
            return view;
        },
        [&] { delete view; });
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before any widget is made, since it creates the QApplication, and lives until main
    // returns.
    const ScreenBench::Process process(argc, argv);
    const int openings = process.openings;

    const StepsData steps = week();
    const SleepData sleep = nights();
    // Columns are pairs of start and steps, rows pairs of start and end. They are converted here
    // once, outside the timed openings.
    std::vector<std::pair<double, double>> columns, rows;
    for (const auto &hour : steps.details.hourly)
        columns.emplace_back(double(hour.start->toMSecsSinceEpoch()), double(*hour.steps));
    for (const auto &session : sleep.details.sessions)
        rows.emplace_back(double(session.start->toMSecsSinceEpoch()), double(session.end->toMSecsSinceEpoch()));

    // The first openings load the chart module and QtCharts: reported apart.
    const double firstSteps = openScreen<StepsChartViewController>(steps);
    const double firstBare = openBare(columns, {});
    std::vector<double> stepsScreen, stepsAlone, stepsBare, sleepScreen, sleepBare;
    for (int i = 0; i < openings; ++i) {
        stepsScreen.push_back(openScreen<StepsChartViewController>(steps));
        stepsBare.push_back(openBare(columns, {}));
        stepsAlone.push_back(openStepsChartAlone(steps));
        sleepScreen.push_back(openScreen<SleepChartViewController>(sleep));
        sleepBare.push_back(openBare({}, rows));
    }
    std::printf("first opening: steps screen %.2f ms, bare chart %.2f ms\n", firstSteps, firstBare);
    std::printf("steps (168 hours), median of %d: screen %.2f ms, bare QChartView %.2f ms, ratio %.2f (goal at most "
                "1.5)\n",
                openings, ScreenBench::median(stepsScreen), ScreenBench::median(stepsBare),
                ScreenBench::median(stepsScreen) / ScreenBench::median(stepsBare));
    std::printf("  of which the chart view alone: %.2f ms\n", ScreenBench::median(stepsAlone));
    std::printf("sleep (14 sessions), median of %d: screen %.2f ms, bare QChartView %.2f ms, ratio %.2f (goal at most "
                "1.5)\n",
                openings, ScreenBench::median(sleepScreen), ScreenBench::median(sleepBare),
                ScreenBench::median(sleepScreen) / ScreenBench::median(sleepBare));
    return 0;
}
