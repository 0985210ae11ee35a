/*
 * Builds alerts, action sheets and ready-made actions through the UIAlertControllerExt and
 * UIAlertActionExt helpers, and checks the titles, styles, order and preferred action that result.
 * Handlers are run directly on the actions, so no alert has to be shown or tapped. The date picker
 * test follows a date from the picker through Done to a delegate, which the sheet must not keep
 * alive.
 */
#include "Core/Localization/LocalizedString.h"
#include "Platform/UI/UIView.h"
#include "Talvik/App/Alert/DatePickerViewController.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Style = UIAlertAction::Style;

// A missing title means that no such action is made. The two flags only choose styles:
// `destructive` for the affirmative action, `negationCancel` for the negative one. `actions` is
// the expected result in order, so Delete with true and Cancel with true gives Cancel (cancel),
// then Delete (destructive).
struct AlertCase {
    const char *name;
    std::optional<QString> affirmative;
    bool destructive;
    std::optional<QString> negative;
    bool negationCancel;
    std::vector<std::pair<QString, Style>> actions;
};

class AlertConvenienceTest : public ::testing::TestWithParam<AlertCase> { };

// The negative action always comes first and the last action is the preferred one, whatever its style.
TEST_P(AlertConvenienceTest, OrdersActionsAndPrefersTheLast)
{
    const AlertCase &c = GetParam();
    auto alert = UIAlertControllerExt::make(QStringLiteral("Title"), std::nullopt, c.affirmative, c.destructive,
                                            c.negative, c.negationCancel, {}, {});
    EXPECT_EQ(alert->preferredStyle(), UIAlertController::Style::alert);
    // The missing message must come out empty. QString compares null and empty strings as equal,
    // so either passes.
    EXPECT_EQ(alert->message(), QString());
    // An assertion rather than an expectation, since the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ(alert->actions().size(), c.actions.size());
    for (size_t i = 0; i < c.actions.size(); ++i) {
        EXPECT_EQ(alert->actions()[i]->title(), c.actions[i].first) << i;
        EXPECT_EQ(alert->actions()[i]->style(), c.actions[i].second) << i;
    }
    // With neither title given there is no last action, so the preferred one must be null, and
    // back() may not be called on the empty list.
    EXPECT_EQ(alert->preferredAction(), alert->actions().empty() ? nullptr : alert->actions().back());
}

// The last argument names each test after its case. GoogleTest builds test names from it, so a
// case name must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, AlertConvenienceTest,
                         ::testing::Values(AlertCase{"both",
                                                     QStringLiteral("Delete"),
                                                     false,
                                                     QStringLiteral("Keep"),
                                                     false,
                                                     {{QStringLiteral("Keep"), Style::defaultStyle},
                                                      {QStringLiteral("Delete"), Style::defaultStyle}}},
                                           AlertCase{"negativeOnlyCancel",
                                                     std::nullopt,
                                                     false,
                                                     QStringLiteral("Cancel"),
                                                     true,
                                                     {{QStringLiteral("Cancel"), Style::cancel}}},
                                           AlertCase{"affirmativeOnly",
                                                     QStringLiteral("OK"),
                                                     false,
                                                     std::nullopt,
                                                     false,
                                                     {{QStringLiteral("OK"), Style::defaultStyle}}},
                                           AlertCase{"neither", std::nullopt, false, std::nullopt, false, {}},
                                           AlertCase{"destructive",
                                                     QStringLiteral("Delete"),
                                                     true,
                                                     QStringLiteral("Cancel"),
                                                     true,
                                                     {{QStringLiteral("Cancel"), Style::cancel},
                                                      {QStringLiteral("Delete"), Style::destructive}}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The negative action stands first, so running the actions by index gives "no:No" and then
// "yes:Yes". The prefix shows which handler ran and the title which action it was given, so a swap
// of either is seen.
TEST(AlertConvenience, HandlersRunForTheirOwnActionEvenWithCancelStyle)
{
    QStringList ran;
    auto alert = UIAlertControllerExt::make(
        std::nullopt, QStringLiteral("Sure?"), QStringLiteral("Yes"), false, QStringLiteral("No"), true,
        [&](UIAlertAction &a) { ran << "yes:" + a.title(); }, [&](UIAlertAction &a) { ran << "no:" + a.title(); });
    alert->actions()[0]->run();
    alert->actions()[1]->run();
    EXPECT_EQ(ran, QStringList({"no:No", "yes:Yes"}));

    // An affirmation added later goes to the end of the list, and its flag selects the destructive
    // style just as it does in make().
    UIAlertControllerExt::addAffirmation(*alert, QStringLiteral("Also"), true);
    EXPECT_EQ(alert->actions().back()->style(), Style::destructive);
}

TEST(AlertConvenience, ContainerViewFallsBackToTheAlertsViewWhenTheChainIsShort)
{
    auto alert = std::make_shared<UIAlertController>(QStringLiteral("T"), QString(), UIAlertController::Style::alert);
    QWidget *container = UIAlertControllerExt::containerView(*alert);
    ASSERT_NE(container, nullptr);
    // Whatever the depth of the alert's own build, the answer lies inside its view.
    EXPECT_TRUE(container == alert->view() || alert->view()->isAncestorOf(container));

    auto bare = std::make_shared<UIAlertController>(QString(), QString(), UIAlertController::Style::alert);
    bare->view();
    // With every direct child gone there is no chain of views left to follow, which leaves the
    // alert's own view as the answer. The list from findChildren is separate from the widget's
    // own, so deleting children does not disturb the loop.
    for (QWidget *child : bare->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    EXPECT_EQ(UIAlertControllerExt::containerView(*bare), bare->view());
}

// Keeps every confirmed date rather than the last one, so that the test can tell no report, one
// report and repeated reports apart.
struct DateRecorder : DatePickerViewDelegate {
    std::vector<QDateTime> dates;
    void datePickerViewDidConfirm(const QDateTime &date) override { dates.push_back(date); }
};

TEST(AlertHelpers, DatePickerReportsThePickedDateOnlyThroughDone)
{
    UIViewAnimation::setAnimationsEnabled(false);
    const QDateTime start(QDate(2024, 5, 17), QTime(0, 0));
    auto recorder = std::make_shared<DateRecorder>();
    auto sheet = std::make_shared<UIAlertController>(QString(), QString(), UIAlertController::Style::actionSheet);
    UIAlertControllerExt::addDatePicker(*sheet, recorder, UIDatePicker::Mode::date, start, start.addDays(-30),
                                        std::nullopt);

    auto picker = std::dynamic_pointer_cast<DatePickerViewController>(sheet->contentViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->view(), picker->datePicker());
    // The height of the picker's controller must reach the sheet as well, or the sheet would
    // reserve a different space from the one its content asks for.
    EXPECT_EQ(picker->preferredContentSize().height(), 224);
    EXPECT_EQ(sheet->preferredContentSize().height(), 224);
    ASSERT_EQ(sheet->actions().size(), 1u);
    // The window is phone-sized, so Done has the cancel style.
    EXPECT_EQ(sheet->actions()[0]->title(), LocalizedString::done());
    EXPECT_EQ(sheet->actions()[0]->style(), Style::cancel);

    // The minimum holds; no maximum was given, so a far date is taken.
    picker->datePicker()->setDate(start.addDays(-90));
    // Ninety days before 17 May 2024 is 17 February, which lies before the minimum of 17 April, so
    // the picker holds the minimum instead.
    EXPECT_EQ(picker->datePicker()->date(), start.addDays(-30));
    picker->datePicker()->setDate(start.addYears(20));
    EXPECT_EQ(picker->datePicker()->date(), start.addYears(20));
    // Two dates have been set by now, and neither was reported: changing the picker alone tells
    // the delegate nothing.
    EXPECT_TRUE(recorder->dates.empty());

    sheet->actions()[0]->run();
    ASSERT_EQ(recorder->dates.size(), 1u);
    // Done reports the date the picker holds when it runs, not the start date it was made with.
    EXPECT_EQ(recorder->dates[0], start.addYears(20));

    // The alert does not keep its delegate: once the delegate is gone, Done reports to nobody and does not fail.
    std::weak_ptr<DateRecorder> weak = recorder;
    recorder.reset();
    // The reset above dropped the test's own reference, so an expired pointer proves that neither
    // the sheet, the picker nor the action's handler holds a strong one.
    EXPECT_TRUE(weak.expired());
    sheet->actions()[0]->run();
}

TEST(AlertHelpers, CannedActionsTakeCatalogueTitlesAndDefaultStyles)
{
    // One row per ready-made action. Two of them take something from the caller, negative() its
    // title and noThanks() its style, and the row checks that this is passed on unchanged.
    struct Case {
        std::shared_ptr<UIAlertAction> action;
        QString title;
        Style style;
    } cases[] = {
        {UIAlertActionExt::cancel(), LocalizedString::cancel(), Style::cancel},
        {UIAlertActionExt::negative(QStringLiteral("Leave")), QStringLiteral("Leave"), Style::destructive},
        {UIAlertActionExt::close(), LocalizedString::close(), Style::cancel},
        {UIAlertActionExt::done(), QStringLiteral("Done"), Style::cancel},
        {UIAlertActionExt::noThanks(Style::defaultStyle), LocalizedString::noThanks(), Style::defaultStyle},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.action->title(), c.title);
        EXPECT_EQ(c.action->style(), c.style) << c.title.toStdString();
    }
    EXPECT_TRUE(FullscreenAlertController(QString(), QString(), UIAlertController::Style::actionSheet)
                    .prefersStatusBarHidden());
}

} // namespace
