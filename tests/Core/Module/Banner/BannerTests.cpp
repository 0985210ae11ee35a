#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UITableViewController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "tests/support/UITest.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The clock stands still: a banner stays until a test moves it past its stay.
class BannerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    }
    void TearDown() override
    {
        ProgramKindExt::setCurrent(ProgramKind::app);
        UITest::TearDown();
        Platform::DateFormatEnvironment::setNow(std::nullopt);
    }
    // A tab bar whose first tab is a navigation controller with a pushed screen on top.
    std::shared_ptr<UIViewController> showPushedScreen()
    {
        auto pushed = std::make_shared<UIViewController>();
        auto navigation = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
        auto tabs = std::make_shared<UITabBarController>();
        tabs->setViewControllers({navigation});
        show(tabs);
        navigation->pushViewController(pushed, false);
        settle();
        return pushed;
    }
};

TEST_F(BannerTest, WithoutTargetItGoesOnTheTopmostScreenAtItsTopWrapsAndLeavesAfterItsDuration)
{
    auto pushed = showPushedScreen();
    QPointer<Banner> banner = new Banner(QString(QStringLiteral("The photo could not be posted. ")).repeated(5));
    banner->present(nullptr, 1.0);
    EXPECT_EQ(banner->parentWidget(), nullptr) << "placed on a later turn of the main queue";
    settle();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->parentWidget(), pushed->view());
    EXPECT_EQ(banner->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(banner->width(), pushed->view()->width());
    EXPECT_EQ(banner->height(), banner->label()->height() + 16);
    EXPECT_GT(banner->label()->height(), 2 * banner->label()->fontMetrics().height()) << "a long text wraps";
    EXPECT_EQ(banner->grab().toImage().pixelColor(2, 2), UIColor::bannerRed()) << "no colour means red";
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return banner.isNull(); }, 20000));
}

TEST_F(BannerTest, LaterBannerCoversTheEarlierOneAndEachLeavesOnItsOwnTimer)
{
    auto pushed = showPushedScreen();
    QPointer<Banner> first = new Banner(QStringLiteral("Saved"), UIColor::bannerGreen());
    QPointer<Banner> second = new Banner(QStringLiteral("Still uploading"), UIColor::bannerBlue());
    first->present(pushed.get(), 1.0);
    second->present(pushed.get(), 3.0);
    settle();
    ASSERT_TRUE(first && second);
    const auto siblings = pushed->view()->children();
    EXPECT_GT(siblings.indexOf(second), siblings.indexOf(first)) << "the later one is in front";
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 20000));
    EXPECT_TRUE(second);
    Platform::DateFormatEnvironment::advance(2s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 20000));
}

// Over a list the banner pushes the list down instead of hiding its first lines, and gives the room back when it
// leaves; two banners keep room for the taller one.
TEST_F(BannerTest, OverAListTheListStartsBelowTheBanners)
{
    auto list = std::make_shared<UITableViewController>();
    show(std::make_shared<UINavigationController>(list));
    settle();
    UITableView *table = list->tableView();
    QPointer<Banner> tall = new Banner(QString(QStringLiteral("The photo could not be posted. ")).repeated(5));
    QPointer<Banner> brief = new Banner(QStringLiteral("Saved"), UIColor::bannerGreen());
    tall->present(list.get(), 3);
    brief->present(list.get(), 1.0);
    const auto listTop = [&] { return table->viewport()->geometry().top(); };
    ASSERT_TRUE(waitUntil([&] { return brief && brief->isVisible() && brief->y() == 0 && tall->y() == 0; }));
    EXPECT_GT(tall->height(), brief->height());
    EXPECT_EQ(listTop(), tall->geometry().bottom() + 1);
    Platform::DateFormatEnvironment::advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return brief.isNull(); }, 20000));
    ASSERT_TRUE(tall);
    EXPECT_EQ(listTop(), tall->geometry().bottom() + 1);
    Platform::DateFormatEnvironment::advance(2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tall.isNull(); }, 20000));
    EXPECT_EQ(listTop(), 0);
}

// Over a list as over any screen the banner slides down, stays and slides back up, on the app's clock; the list's top
// follows the banner's bottom edge all the way, so the list glides down and back instead of jumping by its height.
TEST_F(BannerTest, OverAListItSlidesInAndOutAndTheListFollowsIt)
{
    auto list = std::make_shared<UITableViewController>();
    show(std::make_shared<UINavigationController>(list));
    settle();
    UIViewAnimation::setAnimationsEnabled(true);
    const auto animationsOff = qScopeGuard([] { UIViewAnimation::setAnimationsEnabled(false); });
    UITableView *table = list->tableView();
    const auto listTop = [&] { return table->viewport()->geometry().top(); };
    const auto advance = [](std::chrono::milliseconds interval) {
        Platform::DateFormatEnvironment::advance(interval);
        settle();
    };
    QPointer<Banner> banner = new Banner(QStringLiteral("Your device is offline. Please try again later."));
    banner->present(list.get(), 1.0);
    settle();
    ASSERT_TRUE(banner && banner->isVisible());
    const int height = banner->height();
    EXPECT_EQ(banner->y(), -height) << "it starts just above the list";
    EXPECT_EQ(listTop(), 0);

    // Three moments of each slide, a quarter of its time apart (four frames), on the default curve.
    constexpr auto step = 64ms;
    const qint64 slide = qint64(Banner::animationDuration * 1000);
    const QEasingCurve curve(QEasingCurve::InOutQuad);
    const auto expectFollowed = [&] { EXPECT_EQ(listTop(), banner->geometry().bottom() + 1) << "the list follows"; };
    int last = -height;
    for (int moment = 1; moment <= 3; ++moment) {
        SCOPED_TRACE(testing::Message() << "coming in, moment " << moment);
        advance(step);
        const double part = curve.valueForProgress(double(moment * step.count()) / double(slide));
        EXPECT_NEAR(banner->y(), -height * (1 - part), 2);
        EXPECT_GT(banner->y(), last);
        EXPECT_LT(banner->y(), 0);
        EXPECT_EQ(banner->height(), height);
        expectFollowed();
        last = banner->y();
    }
    advance(step);
    EXPECT_EQ(banner->y(), 0);
    EXPECT_EQ(listTop(), height);
    EXPECT_EQ(UIViewExt::alpha(banner), 1.0);

    // It stays its second from the end of its slide in, then leaves the same way.
    advance(std::chrono::milliseconds(slide + 1000 - 4 * step.count() - 1));
    EXPECT_EQ(banner->y(), 0);
    EXPECT_EQ(listTop(), height);
    advance(1ms);
    last = 0;
    for (int moment = 1; moment <= 3; ++moment) {
        SCOPED_TRACE(testing::Message() << "leaving, moment " << moment);
        advance(step);
        ASSERT_TRUE(banner);
        const double part = curve.valueForProgress(double(moment * step.count()) / double(slide));
        EXPECT_NEAR(banner->y(), -height * part, 2);
        EXPECT_LT(banner->y(), last);
        EXPECT_GT(banner->y(), -height);
        EXPECT_EQ(banner->height(), height);
        expectFollowed();
        last = banner->y();
    }
    advance(step);
    EXPECT_TRUE(banner.isNull());
    EXPECT_EQ(listTop(), 0);
}

// A screen that says why it closes and then closes at once (a post the server no longer has): the banner goes on the
// screen that is left, not on the one leaving, where nobody would read it.
TEST_F(BannerTest, WithoutTargetItGoesOnTheScreenLeftWhenTheTopmostOneLeavesOnTheSameTurn)
{
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "dismissed" : "popped");
        auto pushed = showPushedScreen();
        auto *navigation = pushed->navigationController();
        ASSERT_TRUE(navigation);
        // Popped, the pushed screen leaves and its navigation's first stays; dismissed, a screen presented over the
        // pushed one leaves and the pushed one stays.
        std::shared_ptr<UIViewController> leaving = pushed;
        UIViewController *stays = navigation->viewControllers().front().get();
        if (modal) {
            leaving = std::make_shared<UIViewController>();
            pushed->present(leaving, false);
            settle();
            stays = pushed.get();
        }
        QPointer<Banner> banner = new Banner(QStringLiteral("Gone"));
        banner->present(nullptr, 3.0);
        if (modal)
            leaving->dismiss(true);
        else
            navigation->popViewController(true);
        leaving.reset();
        pushed.reset();
        settle();
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->parentWidget(), stays->view());
        EXPECT_TRUE(banner->isVisible());
    }
}

TEST_F(BannerTest, NothingToShowOnOrAShareProgramOrAClosedScreenShowsNothingAndFailsNothing)
{
    QPointer<Banner> lonely = new Banner(QStringLiteral("No window"));
    if (!window)
        for (const auto &shown : UIScreen::main().windows())
            shown->setHidden(true);
    lonely->present(nullptr);
    settle();
    EXPECT_TRUE(lonely.isNull());

    auto pushed = showPushedScreen();
    ProgramKindExt::setCurrent(ProgramKind::shareExtension);
    QPointer<Banner> shared = new Banner(QStringLiteral("Share"));
    shared->present(pushed.get());
    settle();
    EXPECT_TRUE(shared.isNull());
    ProgramKindExt::setCurrent(ProgramKind::app);

    auto closing = std::make_shared<UIViewController>();
    QPointer<Banner> late = new Banner(QStringLiteral("Late"));
    late->present(closing.get());
    closing.reset();
    settle();
    EXPECT_TRUE(late.isNull());
}

// The app's longest notices wrap to the banner's width at every text size: no line runs past the right edge or under
// a list's scroll bar, over a list (the feed's offline notice) or a plain screen (the ended call's).
class ScaledBannerTest : public BannerTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        BannerTest::SetUp();
        UIFont::setFontScale(GetParam());
    }
    void TearDown() override
    {
        BannerTest::TearDown();
        UIFont::setFontScale(1.0);
    }
};

TEST_P(ScaledBannerTest, LongNoticesWrapWithinTheBanner)
{
    const QString scale = QString::number(GetParam(), 'f', 1);
    const struct {
        QString name;
        QString text;
        bool overList;
    } notices[] = {
        {QStringLiteral("offline"), QStringLiteral("Your device is offline. Please try again later."), true},
        {QStringLiteral("call-ended"), QStringLiteral("The call ended: the connection to the video service was lost."),
         false},
    };
    for (const auto &notice : notices) {
        SCOPED_TRACE(notice.name.toStdString());
        std::shared_ptr<UIViewController> screen;
        UITableView *list = nullptr;
        if (notice.overList) {
            auto table = std::make_shared<UITableViewController>();
            list = table->tableView();
            // A long list shows its scroll bar at the right edge.
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            screen = table;
            show(std::make_shared<UINavigationController>(screen));
        } else {
            screen = showPushedScreen();
        }
        settle();
        QPointer<Banner> banner = new Banner(notice.text);
        banner->present(screen.get(), 1.0);
        ASSERT_TRUE(waitUntil([&] { return banner && banner->isVisible() && banner->y() == 0; }));
        QLabel *label = banner->label();
        EXPECT_LE(banner->geometry().right(), screen->view()->width() - 1);
        if (list) {
            EXPECT_LE(banner->geometry().right(), list->viewport()->geometry().right()) << "clear of the scroll bar";
        }
        EXPECT_LE(label->geometry().right(), banner->width() - Banner::inset);
        // Each line of the wrapped text is no wider than the label that shows it.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                               Qt::TextWordWrap | Qt::AlignCenter, label->text());
        EXPECT_LE(needed.width(), label->width());
        EXPECT_LE(needed.height(), label->height());
        saveScreenshot(QStringLiteral("banner-%1-%2").arg(notice.name, scale));
        delete banner;
    }
}

INSTANTIATE_TEST_SUITE_P(TextScales, ScaledBannerTest, ::testing::Values(1.0, 2.0));

} // namespace
