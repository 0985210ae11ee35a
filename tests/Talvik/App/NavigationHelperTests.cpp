#include "Core/UI/Generic/View/SeguePerformable.h"
#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Presentation/FlowDoneButton.h"
#include "tests/support/UITest.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SourceViewController : public UIViewController, public SeguePerformable {
public:
    qint64 last = 0;
    int prepared = 0;
    // How long the destination takes to make, on the pinned clock.
    std::chrono::milliseconds preparing{0};
    qint64 lastSegueMillis() const override { return last; }
    void setLastSegueMillis(qint64 millis) override { last = millis; }
    void prepare(UIStoryboardSegue &) override
    {
        ++prepared;
        Platform::DateFormatEnvironment::advance(preparing);
    }
};

class SpecialSourceViewController : public SourceViewController { };

class TargetViewController : public UIViewController { };

class RoutedTargetViewController;

} // namespace

template <>
struct UIRoute<RoutedTargetViewController> {
    using Input = qint64;
};

namespace {

class RoutedTargetViewController : public UIViewController, public UIRouteDestination<RoutedTargetViewController> {
public:
    void receive(const qint64 &) override { }
};

// A segue takes exactly its destination's input: none without a route, the route's with one.
template <class Destination, class... Input>
concept Segueable = requires(SourceViewController &source, Input... input)
{
    source.performGuardedSegue<Destination>(source, input...);
};
static_assert(Segueable<TargetViewController>);
static_assert(!Segueable<TargetViewController, qint64>);
static_assert(Segueable<RoutedTargetViewController, qint64>);
static_assert(!Segueable<RoutedTargetViewController>);
static_assert(!Segueable<RoutedTargetViewController, QString>);

class HelperTest : public UITest {
protected:
    void TearDown() override
    {
        Platform::DateFormatEnvironment::setNow(std::nullopt);
        UITest::TearDown();
    }
};

TEST_F(HelperTest, SegueIdentifiersJoinTheRuntimeTypeNames)
{
    SourceViewController source;
    SpecialSourceViewController special;
    using UIViewControllerExt::identifierForSegueFrom;
    using UIViewControllerExt::identifierForSegueTo;
    EXPECT_EQ(identifierForSegueTo<TargetViewController>(source), "SourceViewController->TargetViewController");
    EXPECT_EQ(identifierForSegueFrom<TargetViewController>(source), "TargetViewController->SourceViewController");
    EXPECT_EQ(identifierForSegueTo<TargetViewController>(special), "SpecialSourceViewController->TargetViewController");
}

// A source screen from a storyboard whose one segue presents the target modally.
std::shared_ptr<SourceViewController> sourceWithModalTarget()
{
    auto board = UIStoryboard::Builder(QStringLiteral("Modal"))
                     .scene<SourceViewController>()
                     .scene<TargetViewController>()
                     .initial<SourceViewController>()
                     .presentModally<SourceViewController, TargetViewController>()
                     .build();
    return std::dynamic_pointer_cast<SourceViewController>(board->instantiateInitialViewController());
}

TEST_F(HelperTest, GuardedSeguesAreDroppedWithin250Milliseconds)
{
    using Platform::DateFormatEnvironment;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    DateFormatEnvironment::setNow(start);
    auto source = sourceWithModalTarget();
    show(source);

    struct Step {
        qint64 advance;
        bool allowed;
        // The date the person sets before the tap (seconds from the start); it moves no interval.
        qint64 dateSet = 0;
        // How long an allowed segue takes.
        qint64 takes = 0;
    };
    // The first is allowed (far from 0), then 250 ms later refused, 251 ms after the allowed one allowed again;
    // setting the date back or forward neither opens nor shuts the gate. A tap that waited behind a segue taking
    // longer than the gate is refused all the same.
    const Step steps[] = {{0, true},          {250, false},        {1, true},  {100, false, -5}, {0, false, 3600},
                          {151, true, -3600}, {251, true, 0, 400}, {0, false}, {251, true}};
    int expected = 0;
    for (const Step &step : steps) {
        DateFormatEnvironment::advance(std::chrono::milliseconds(step.advance));
        if (step.dateSet)
            DateFormatEnvironment::setNow(start.addSecs(step.dateSet));
        source->preparing = std::chrono::milliseconds(step.takes);
        if (source->presentedViewController())
            source->dismiss(false);
        source->performGuardedSegue<TargetViewController>(*source);
        expected += step.allowed ? 1 : 0;
        EXPECT_EQ(source->prepared, expected) << "after advancing " << step.advance;
    }
}

// A screen made in code, outside any storyboard, has no segues: a tap says so in the log and opens nothing. A
// transition the app makes by itself is never dropped by the guard.
TEST_F(HelperTest, LooseScreensLogAndUnguardedSeguesAreNeverDropped)
{
    auto loose = std::make_shared<SourceViewController>();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loose->performGuardedSegue<TargetViewController>(*loose));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SourceViewController was not made by a storyboard: no segue to TargetViewController"),
              std::string::npos)
        << out;
    EXPECT_EQ(loose->prepared, 0);

    auto source = sourceWithModalTarget();
    show(source);
    for (int i = 0; i < 2; ++i) {
        if (source->presentedViewController())
            source->dismiss(false);
        EXPECT_TRUE(source->performUnguardedSegue<TargetViewController>(*source));
    }
    EXPECT_EQ(source->prepared, 2);
}

TEST_F(HelperTest, TopmostFollowsTabsStacksAndPresentations)
{
    auto root = std::make_shared<UIViewController>();
    auto detail = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<UINavigationController>(root);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({navigation, std::make_shared<UIViewController>()});
    show(tabs);
    using UIViewControllerExt::topmostViewController;
    EXPECT_EQ(&topmostViewController(*tabs), root.get());

    navigation->pushViewController(detail, false);
    EXPECT_EQ(&topmostViewController(*tabs), detail.get());

    auto modal = std::make_shared<UIViewController>();
    detail->present(modal, false);
    EXPECT_EQ(&topmostViewController(*tabs), modal.get());
    modal->dismiss(false);

    // An alert answers with its presenter, even a container, never with itself.
    auto alert = std::make_shared<UIAlertController>(QStringLiteral("T"), QString(), UIAlertController::Style::alert);
    detail->present(alert, false);
    EXPECT_EQ(alert->presentingViewController(), tabs.get());
    EXPECT_EQ(&topmostViewController(*tabs), tabs.get());
    alert->dismiss(false);

    auto empty = std::make_shared<UINavigationController>();
    EXPECT_EQ(&topmostViewController(*empty), empty.get());
}

TEST_F(HelperTest, PopToTopViewControllerOfTypeKeepsTheNearestOne)
{
    auto first = std::make_shared<TargetViewController>();
    auto second = std::make_shared<TargetViewController>();
    auto top = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<UINavigationController>(first);
    show(navigation);
    navigation->pushViewController(second, false);
    navigation->pushViewController(top, false);

    EXPECT_FALSE(UINavigationControllerExt::popToTopViewController<SourceViewController>(*navigation, false));
    EXPECT_EQ(navigation->viewControllers().size(), 3u);

    auto popped = UINavigationControllerExt::popToTopViewController<TargetViewController>(*navigation, false);
    ASSERT_TRUE(popped);
    EXPECT_EQ(*popped, std::vector<UIViewController::Ptr>{top});
    EXPECT_EQ(navigation->topViewController(), second);
}

// Done and Esc close a presented flow; Esc on a pushed screen goes back first; neither reaches a flow that is gone.
TEST_F(HelperTest, AFlowsDoneButtonAndEscClose)
{
    auto under = std::make_shared<UIViewController>();
    show(under);
    int closed = 0;
    auto first = std::make_shared<UIViewController>();
    auto flow = std::make_shared<UINavigationController>(first);
    addFlowDoneButton(*flow, *first, [&] { flow->dismiss(false, [&] { ++closed; }); });
    under->present(flow, false);
    ASSERT_TRUE(first->navigationItem().leftBarButtonItem());
    EXPECT_EQ(first->navigationItem().leftBarButtonItem()->title(), "Done");

    flow->pushViewController(std::make_shared<UIViewController>(), false);
    settle();
    QTest::keyClick(flow->view(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(flow->viewControllers().size(), 1u) << "Esc on a pushed screen goes back";
    EXPECT_EQ(under->presentedViewController(), flow);

    QTest::keyClick(flow->view(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    EXPECT_EQ(under->presentedViewController(), nullptr);

    under->present(flow, false);
    first->navigationItem().leftBarButtonItem()->trigger();
    ASSERT_TRUE(waitUntil([&] { return closed == 2; }));

    // The button outlives its flow in a bar item a caller may still hold.
    auto kept = first->navigationItem().leftBarButtonItem();
    first->navigationItem().setLeftBarButtonItem(nullptr);
    flow.reset();
    kept->trigger();
    EXPECT_EQ(closed, 2);
}

} // namespace
