#include "Core/API/Context/APIEnvironment.h"
#include "Core/Extension/Date/TimeZoneExt.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/TidewellNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Tidewell/DateSummaryViewController.h"
#include "Talvik/Tidewell/ResponsesView.h"
#include "Talvik/Tidewell/TidewellConnect.h"
#include "Talvik/Tidewell/TidewellStoryboard.h"
#include "Talvik/Tidewell/TidewellViewController.h"
#include "Talvik/UI/Text/StyledLabel.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Screenshots.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>

using namespace std::chrono_literals;

// The daily activity on the local backend: Maren's tablet users and today's page, a connect link that names Ingrid,
// two days back by arrow and one by the picker, a delayed reply behind a newer one, and a logout followed by
// Jonas, who sees nothing of Maren's.
TEST(TidewellRoad, DailyActivity)
{
    // Noon, so that today already has steps whenever the test runs; the backend reads the same clock.
    const QDate day = Platform::DateFormatEnvironment::now().toTimeZone(TimeZoneExt::current()).date();
    Platform::DateFormatEnvironment::setNow(QDateTime(day, QTime(12, 0), TimeZoneExt::current()));
    E2EBackend backend;
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    backend.logInApp();
    Defaults::setLastSelectedTidewellGrandmaID(std::nullopt);
    UIViewAnimation::setAnimationsEnabled(false);
    UIScreen::main().resize(TestScreenshots::screenSize());

    auto screen = TidewellStoryboard::storyboard()->instantiate<TidewellViewController>();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(std::make_shared<UINavigationController>(screen));
    window->makeKeyAndVisible();
    ASSERT_TRUE(waitUntil([&] {
        auto *page = screen->currentPage();
        return page && page->stepsView && page->stepsView->stepsCountLabel->text().endsWith(QLatin1String("Steps"))
               && page->stepsView->activeLabel->text().endsWith(QLatin1String("steps yesterday"));
    }));
    ASSERT_GE(screen->grandmas().size(), 2);
    EXPECT_EQ(screen->selectedGrandma()->id(), DevBackend::Demo::tabletUserId);
    auto *today = screen->currentPage();
    EXPECT_TRUE(today->stepsView->asOfLabel->text().startsWith(QLatin1String("As of ")));
    EXPECT_TRUE(today->sleepView->sleepLabel->text().endsWith(QLatin1String("hours of sleep")));
    EXPECT_FALSE(screen->timeLabel->text().isEmpty());

    // A connect link names Ingrid: the tab is asked for with her id.
    const QString token = backend.control(QStringLiteral("connect_link")).value(QStringLiteral("token")).toString();
    std::optional<qint64> requested;
    const auto observer = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::showTabTidewell(), [&](const std::optional<qint64> &id) {
            if (id)
                requested = id;
        });
    TidewellConnect connect;
    connect.connectTidewell(token);
    EXPECT_TRUE(waitUntil([&] { return requested.has_value(); }));
    Platform::NotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(requested, DevBackend::Demo::tabletUserId);

    // Two days back by arrow, one more by the picker.
    screen->onTapRightSelector();
    screen->onTapRightSelector();
    const QDate twoBack = screen->activeDate();
    EXPECT_EQ(screen->currentPage()->day(), twoBack);
    screen->datePickerViewDidConfirm(QDateTime(twoBack.addDays(-1), QTime(12, 0), TimeZoneExt::current()));
    EXPECT_EQ(screen->activeDate(), twoBack.addDays(-1));
    ASSERT_TRUE(waitUntil([&] {
        return screen->currentPage()->stepsView->inactiveLabel->text().startsWith(QLatin1String("Inactive for"));
    }));

    // A slow summary behind a newer load of the same page: the newer one shows.
    auto *page = screen->currentPage();
    NetworkLog log;
    const auto summaries = [&] {
        qsizetype count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request[QStringLiteral("path")].toString() == QStringLiteral("/connect/date_summary") ? 1 : 0;
        return count;
    };
    const qsizetype asked = summaries();
    backend.holdNext(QStringLiteral("/connect/date_summary"));
    page->refresh();
    ASSERT_TRUE(waitUntil([&] { return summaries() > asked; }));
    page->refresh();
    ASSERT_TRUE(waitUntil([&] { return summaries() >= asked + 2; }));
    // The newer reply is in before the held one.
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/connect/date_summary"), 1));
    backend.release(QStringLiteral("/connect/date_summary"));
    ASSERT_TRUE(waitUntil([&] { return log.replies(QStringLiteral("/connect/date_summary")) >= summaries() - asked; }));
    settle();
    EXPECT_TRUE(page->stepsView->stepsCountLabel->text().endsWith(QLatin1String("Steps")));

    // Logout, then Jonas: his first list fails, and nothing of Maren's tablet users shows.
    NotificationCenterExt::post(NotificationNameExt::logout());
    const QString jonas = backend.server().mintSession(DevBackend::Demo::secondRelativeId);
    APIEnvironment::setSessionTokenSource([jonas] { return std::optional<QString>(jonas); });
    // Jonas's login makes his account, as the app's shell does; the tab follows it.
    ASSERT_TRUE(Account::current());
    backend.failNext(QStringLiteral("/connect/grandmas_list"), 1, 500);
    const qsizetype lists = log.replies(QStringLiteral("/connect/grandmas_list"));
    screen->refresh();
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/connect/grandmas_list"), lists + 1));
    settle();
    EXPECT_TRUE(screen->isEmptyStateVisible());
    EXPECT_TRUE(screen->nameLabel->text().isEmpty());
    EXPECT_FALSE(screen->currentPage()->grandma());
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return screen->selectedGrandma() != nullptr; }));
    EXPECT_EQ(screen->grandmas().size(), 1);
    EXPECT_EQ(screen->nameLabel->text(), QStringLiteral("Olav Berg"));
    // Olav's zone id names no zone: the local time is the device's.
    EXPECT_FALSE(screen->timeLabel->text().isEmpty());
    window->setHidden(true);
    Platform::DateFormatEnvironment::setNow(std::nullopt);
}
