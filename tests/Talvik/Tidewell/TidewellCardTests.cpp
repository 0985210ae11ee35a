/*
 * Fills the steps and sleep cards with fixed values and checks the text, style and visibility of
 * their parts, then renders the voice answer buttons and counts their dark pixels. A fixture pins
 * the zone, locale and clock around each test, because the expected wording depends on them. Cards
 * are initialized first and then set up, and some are set up again to show that a later fill
 * replaces what an earlier one left behind.
 */
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIButton.h"
#include "Talvik/Feed/WaveyAudioView.h"
#include "Talvik/Tidewell/ResponsesView.h"
#include "Talvik/Tidewell/SleepView.h"
#include "Talvik/Tidewell/StepsView.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/support/TimeZones.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimeZone>

namespace {

class TidewellCards : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::DateFormatEnvironment::setTimeZone(berlin);
        Platform::DateFormatEnvironment::setLocale(QStringLiteral("en_US"));
        // 14:00 in Berlin is 12:00 UTC in June, so 20 June is today in either zone the tests use
        // for the day.
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2024, 6, 20), QTime(14, 0), berlin));
    }
    void TearDown() override
    {
        // The pins are set through static functions and would outlast the fixture, so each one is
        // withdrawn for the tests that follow.
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        Platform::DateFormatEnvironment::setTimeZone(std::nullopt);
        Platform::DateFormatEnvironment::setLocale(std::nullopt);
    }
};

} // namespace

// The count line, the active and inactive hours (held to the day's 24) and the last sync, by day.
TEST_F(TidewellCards, StepsCardByDayAndCount)
{
    const QDate today(2024, 6, 20);
    // Active hours are cut to whole hours and inactive hours are the rest of 24: 7.9 gives 7 and
    // 17. Values outside the day are clamped first, so 25 gives 24 and 0, and -2 gives 0 and 24.
    // Only a count of exactly 0 reads as no data; -3 is still printed.
    const struct {
        QDate day;
        qint64 count;
        double activeHours;
        QString countText;
        QString style;
        QString active;
        QString inactive;
        // Also picks the checks below: rows for today leave the active and inactive texts empty,
        // and these are not compared.
        bool asOfShown;
    } cases[] = {
        {today, 0, 3, "No steps data", "Footnote", {}, {}, true},
        {today, -3, 3, "-3 Steps", "Title3", {}, {}, true},
        {today.addDays(-1), 4200, 7.9, "4200 Steps", "Title3", "Active for 7 hours", "Inactive for 17 hours", false},
        {today.addDays(-1), 10, 0, "10 Steps", "Title3", "Active for 0 hours", "Inactive for 24 hours", false},
        {today.addDays(-2), 10, 25, "10 Steps", "Title3", "Active for 24 hours", "Inactive for 0 hours", false},
        {today.addDays(-2), 10, -2, "10 Steps", "Title3", "Active for 0 hours", "Inactive for 24 hours", false},
    };
    for (const auto &c : cases) {
        StepsView card;
        card.initialize(c.day, nullptr);
        // The sync time is shown in the zone passed here, not the pinned one: 9:43 UTC would read
        // 11:43 in Berlin.
        card.setup(Steps{c.count, c.activeHours}, QDateTime(QDate(2024, 6, 20), QTime(9, 43), QTimeZone::utc()),
                   QTimeZone::utc());
        EXPECT_EQ(card.stepsCountLabel->text(), c.countText);
        EXPECT_EQ(card.stepsCountLabel->textStyle(), c.style) << c.countText.toStdString();
        EXPECT_EQ(card.asOfLabel->isHidden(), !c.asOfShown);
        if (c.asOfShown)
            EXPECT_EQ(card.asOfLabel->text(), QStringLiteral("As of 9:43 AM UTC"));
        else {
            EXPECT_EQ(card.activeLabel->text(), c.active);
            EXPECT_EQ(card.inactiveLabel->text(), c.inactive);
        }
        EXPECT_EQ(card.inactiveView->isHidden(), c.asOfShown);
    }
}

// Yesterday's count shows once the card holds its day; the chart button follows the details; a row hidden for one
// fill comes back with a later fill that has its data.
TEST_F(TidewellCards, YesterdayDetailsAndRowsThatComeBack)
{
    StepsView steps;
    steps.initialize(QDate(2024, 6, 20), nullptr);
    steps.setStepsYesterday(900);
    // This fill does not bring back the 900 given before it, so the count has to be set again
    // afterwards.
    steps.setup(Steps{5, 1}, std::nullopt, std::nullopt);
    EXPECT_NE(steps.activeLabel->text(), QStringLiteral("900 steps yesterday")) << "before the day: not applied";
    EXPECT_EQ(steps.asOfLabel->text(), QStringLiteral("As of now"));
    steps.setStepsYesterday(901);
    EXPECT_EQ(steps.activeLabel->text(), QStringLiteral("901 steps yesterday"));
    // No value leaves the last text standing instead of clearing it.
    steps.setStepsYesterday(std::nullopt);
    EXPECT_EQ(steps.activeLabel->text(), QStringLiteral("901 steps yesterday"));
    steps.setDetails(StepsDetail{});
    EXPECT_TRUE(steps.chartButton->isHidden());
    EXPECT_FALSE(steps.chartButton->isEnabled());
    // One hourly entry is enough to bring the button back, even with a null start time.
    steps.setDetails(StepsDetail{{{QDateTime(), 3}}});
    EXPECT_FALSE(steps.chartButton->isHidden());
    EXPECT_TRUE(steps.chartButton->isEnabled());

    SleepView sleep;
    sleep.initialize(nullptr);
    sleep.setup(Sleep{0, std::nullopt, std::nullopt, 0}, std::nullopt, QDate(2024, 6, 20));
    EXPECT_EQ(sleep.sleepLabel->text(), QStringLiteral("0.0 hours of sleep"));
    EXPECT_TRUE(sleep.extraInfoView->isHidden());
    const QDateTime started(QDate(2024, 6, 19), QTime(20, 40), QTimeZone::utc());
    // 20:40 UTC is 5:40 the next morning in Tokyo, nine hours ahead. The missing end time hides
    // its own row only, and 7.46 hours rounds to 7.5.
    sleep.setup(Sleep{7.46, started, std::nullopt, 2}, QTimeZone(QByteArrayLiteral("Asia/Tokyo")), QDate(2024, 6, 20));
    EXPECT_EQ(sleep.sleepLabel->text(), QStringLiteral("7.5 hours of sleep"));
    EXPECT_FALSE(sleep.extraInfoView->isHidden());
    EXPECT_FALSE(sleep.wentToSleepView->isHidden());
    EXPECT_TRUE(sleep.wokeUpView->isHidden());
    // A narrow no-break space stands before AM here, so an ordinary space would not match.
    EXPECT_EQ(sleep.wentToSleepLabel->text(), QStringLiteral("Went to sleep at 5:40\u202FAM"));
    // No zone: the device's.
    sleep.setup(Sleep{7, started, started.addSecs(3600), 0}, std::nullopt, QDate(2024, 6, 20));
    EXPECT_FALSE(sleep.wokeUpView->isHidden());
    // 20:40 UTC is 22:40 in Berlin, two hours ahead in June.
    EXPECT_EQ(sleep.wentToSleepLabel->text(), QStringLiteral("Went to sleep at 10:40\u202FPM"));
}

// A voice answer lies on the white answers card: its play and pause symbols are drawn in a colour that shows there.
TEST_F(TidewellCards, AVoiceAnswersButtonsShowOnTheWhiteCard)
{
    ResponseRowView row;
    row.resize(360, 120);
    for (UIButton *button : {row.responseAudioView->playButton, row.responseAudioView->pauseButton}) {
        button->resize(40, 40);
        QImage onCard(button->size(), QImage::Format_ARGB32);
        onCard.fill(Qt::white);
        QPainter painter(&onCard);
        painter.drawPixmap(0, 0, button->grab());
        painter.end();
        // White has a grey value of 255, so a white symbol would add nothing; more than 20 of the
        // 1600 pixels must be darker than 200.
        int ink = 0;
        for (int y = 0; y < onCard.height(); ++y)
            for (int x = 0; x < onCard.width(); ++x)
                ink += qGray(onCard.pixel(x, y)) < 200 ? 1 : 0;
        EXPECT_GT(ink, 20) << button->accessibleName().toStdString();
    }
}
