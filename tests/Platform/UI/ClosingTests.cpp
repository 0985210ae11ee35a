/*
 * Starts an animated change (a fade, push, page turn, presentation or dismissal) and, before
 * waiting for it, closes the window or starts the opposite change. Each test then waits until no
 * animation is unfinished and checks which callbacks ran, in what order, and which screen is left
 * showing. The fixture supplies the window and one log shared by the screens it makes. Where a
 * test needs a screen already up, it switches animations off for that step and on again before the
 * change under test.
 */
#include "tests/support/UITest.h"
#include "tests/support/Waiting.h"

#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIPageViewController.h"

// Screens closed while an animation, a transition or a page turn runs. Whatever calls back afterwards must find
// nothing freed: these tests are meant to run under AddressSanitizer too.
namespace {

using Ptr = std::shared_ptr<RecordingViewController>;

class ClosingTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        UIViewAnimation::setAnimationsEnabled(true);
    }
    void TearDown() override
    {
        // The switch is static, not part of the fixture, so left on it would carry over into the
        // tests that run next.
        UIViewAnimation::setAnimationsEnabled(false);
        UITest::TearDown();
    }
    // Screens write to the same log, so a test can check the order of callbacks between two
    // screens and not just within one.
    Ptr make(const QString &name) { return std::make_shared<RecordingViewController>(name, &log); }

    // Lets every animation that was started run to its end and call its completion, and the work they queued run.
    static void outlastAnimations()
    {
        // An EXPECT, not an ASSERT, so a timeout is reported and the queued work still runs before
        // the test goes on. A count of zero alone is not enough: completions can still be queued,
        // and settle() lets them run.
        EXPECT_TRUE(waitUntil([] { return UIViewAnimation::unfinishedCount() == 0; }));
        settle();
    }
};

TEST_F(ClosingTest, AnimationStopsWithTheViewItAnimatesAndReportsItUnfinished)
{
    auto screen = make("A");
    show(screen);
    // Owned by the screen's view through Qt's parent link, so it is destroyed with that view while
    // the fade still refers to it.
    auto *label = new QWidget(screen->view());
    std::vector<bool> completions;
    UIViewAnimation::animate(
        0.3, [label](UIAnimator &animator) { animator.setAlpha(label, 0.0); },
        [&](bool finished) { completions.push_back(finished); });
    // The running animation is an object below the screen's view, so destroying the view destroys
    // it as well.
    EXPECT_EQ(screen->view()->findChildren<QObject *>(QStringLiteral("UIViewAnimation")).size(), 1);

    window.reset();
    screen.reset();
    EXPECT_TRUE(completions.empty()); // never from inside the destruction
    outlastAnimations();
    // One entry, false: the completion ran once, and reported the fade as unfinished.
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(ClosingTest, NavigationClosedMidPushEndsTheTransitionWithoutTheClosedViews)
{
    auto a = make("A"), b = make("B");
    auto navigation = std::make_shared<UINavigationController>(a);
    show(navigation);
    navigation->pushViewController(b, true);
    // Tells whether anything still holds the controller once its transition is over. It is read
    // after the wait, so the transition itself may keep the controller alive until then.
    const std::weak_ptr<UINavigationController> watch = navigation;

    window.reset();
    navigation.reset();
    outlastAnimations();
    EXPECT_TRUE(watch.expired());
    // Drops what was logged before the push, such as A's first appearance. Had B.viewWillAppear
    // never been logged, indexOf would give -1, mid would return the whole log, and the comparison
    // would fail.
    EXPECT_EQ(log.mid(log.indexOf("B.viewWillAppear")),
              QStringList({"B.viewWillAppear", "A.viewDidDisappear", "B.viewDidAppear"}));
}

// A book of exactly two pages: after P1 comes P2, before P2 comes P1, and both ends answer null.
// Pagers are given its plain address, so tests declare it before the pager, to be destroyed after
// it.
class Pages : public UIPageViewControllerDataSource, public UIPageViewControllerDelegate {
public:
    std::vector<UIViewController::Ptr> pages;
    int finishedTurns = 0;

    UIViewController::Ptr viewControllerBefore(UIPageViewController &, UIViewController &page) override
    {
        return &page == pages[1].get() ? pages[0] : nullptr;
    }
    UIViewController::Ptr viewControllerAfter(UIPageViewController &, UIViewController &page) override
    {
        return &page == pages[0].get() ? pages[1] : nullptr;
    }
    void didFinishAnimating(UIPageViewController &, bool, const std::vector<UIViewController::Ptr> &, bool) override
    {
        // Counts every call whatever its flags say, so a turn reported as unfinished would count
        // too.
        ++finishedTurns;
    }
};

TEST_F(ClosingTest, PagerClosedMidTurnTellsNobody)
{
    Pages pages;
    pages.pages = {make("P1"), make("P2")};
    auto pager = std::make_shared<UIPageViewController>();
    pager->setDataSource(&pages);
    pager->setDelegate(&pages);
    pager->setViewControllers({pages.pages[0]}, UIPageViewController::NavigationDirection::forward, false);
    show(pager);
    ASSERT_TRUE(pager->turn(UIPageViewController::NavigationDirection::forward));

    window.reset();
    pager.reset();
    outlastAnimations();
    EXPECT_EQ(pages.finishedTurns, 0);

    // A turn that runs to its end is told.
    auto other = std::make_shared<UIPageViewController>();
    other->setDataSource(&pages);
    other->setDelegate(&pages);
    other->setViewControllers({pages.pages[0]}, UIPageViewController::NavigationDirection::forward, false);
    show(other);
    ASSERT_TRUE(other->turn(UIPageViewController::NavigationDirection::forward));
    outlastAnimations();
    // The same counter goes on from the closed pager's 0, which shows that it does count when a
    // turn is reported.
    EXPECT_EQ(pages.finishedTurns, 1);
}

TEST_F(ClosingTest, WindowClosedMidDismissalStillCompletesTheDismissal)
{
    auto a = make("A"), b = make("B");
    show(a);
    // B has to be fully up first, so that the dismissal is the only transition running when the
    // window closes.
    UIViewAnimation::setAnimationsEnabled(false);
    a->present(b, false);
    UIViewAnimation::setAnimationsEnabled(true);
    int completions = 0;
    a->dismiss(true, [&] { ++completions; });

    window.reset();
    a.reset();
    outlastAnimations();
    EXPECT_EQ(completions, 1);
    // The test has let go of A but still holds B, so B must not go on naming a presenter that is
    // gone.
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(b->appearance(), UIViewController::Appearance::disappeared);
}

// A second transition that starts while the first still runs: when both are over, the screen that ended on top is
// the one shown, and nothing is left over it.
TEST_F(ClosingTest, BackDuringAPushLeavesTheFirstScreenShown)
{
    // Also while the stack is off screen (a tab not selected), where the views change without callbacks.
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen);
        auto a = make("A"), b = make("B");
        auto navigation = std::make_shared<UINavigationController>(a);
        show(navigation);
        window->setHidden(!onScreen);
        navigation->pushViewController(b, true);
        navigation->popViewController(true);
        outlastAnimations();
        // Qt reports a widget as not visible while its window is hidden, so the window has to be
        // back before isVisible() is checked.
        window->setHidden(false);

        EXPECT_EQ(navigation->topViewController(), a);
        EXPECT_TRUE(a->view()->isVisible());
        EXPECT_EQ(a->appearance(), UIViewController::Appearance::appeared);
        EXPECT_EQ(b->appearance(), UIViewController::Appearance::disappeared);
    }
}

TEST_F(ClosingTest, TurningBackDuringATurnLeavesTheFirstPageShown)
{
    Pages pages;
    pages.pages = {make("P1"), make("P2")};
    auto pager = std::make_shared<UIPageViewController>();
    pager->setDataSource(&pages);
    pager->setViewControllers({pages.pages[0]}, UIPageViewController::NavigationDirection::forward, false);
    show(pager);
    ASSERT_TRUE(pager->turn(UIPageViewController::NavigationDirection::forward));
    // The data source has a page before P2 but none before P1, so this turn has somewhere to go
    // only if the pager already counts from P2, although the first turn is still running.
    ASSERT_TRUE(pager->turn(UIPageViewController::NavigationDirection::reverse));
    outlastAnimations();

    ASSERT_EQ(pager->viewControllers(), std::vector<UIViewController::Ptr>{pages.pages[0]});
    EXPECT_EQ(pages.pages[0]->parentViewController(), pager.get());
    EXPECT_TRUE(pages.pages[0]->view()->isVisible());
    EXPECT_EQ(pages.pages[0]->appearance(), UIViewController::Appearance::appeared);
    EXPECT_FALSE(pages.pages[1]->view()->isVisible());
}

TEST_F(ClosingTest, DismissDuringAPresentationLeavesThePresenterShown)
{
    for (const bool animatedDismiss : {true, false}) {
        SCOPED_TRACE(animatedDismiss);
        auto a = make("A"), b = make("B");
        show(a);
        b->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
        a->present(b, true);
        // Comes while B's presentation is still running, once as a second animation and once
        // taking effect without one.
        a->dismiss(animatedDismiss);
        outlastAnimations();

        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_TRUE(a->view()->isVisible());
        EXPECT_EQ(a->appearance(), UIViewController::Appearance::appeared);
        EXPECT_EQ(b->appearance(), UIViewController::Appearance::disappeared);
    }
}

TEST_F(ClosingTest, PresentingFromAScreenBeingDismissedLeavesNothingBehind)
{
    auto a = make("A"), b = make("B"), c = make("C");
    show(a);
    UIViewAnimation::setAnimationsEnabled(false);
    a->present(b, false);
    UIViewAnimation::setAnimationsEnabled(true);
    a->dismiss(true);
    b->present(c, true);
    outlastAnimations();

    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    // Asks whether the view is loaded first, so that the check does not call view() on a screen
    // that never needed one. C passes if it was never shown or if it was taken away again.
    EXPECT_FALSE(c->isViewLoaded() && c->view()->isVisible());
    EXPECT_NE(c->appearance(), UIViewController::Appearance::appeared);
}

TEST_F(ClosingTest, AlertRunsOnlyTheFirstActionTappedWhileItFades)
{
    auto a = make("A");
    show(a);
    QStringList ran;
    auto alert = std::make_shared<UIAlertController>("Delete?", "", UIAlertController::Style::alert);
    auto cancel =
        UIAlertAction::make("Cancel", UIAlertAction::Style::cancel, [&](UIAlertAction &) { ran << "cancel"; });
    auto remove =
        UIAlertAction::make("Delete", UIAlertAction::Style::destructive, [&](UIAlertAction &) { ran << "delete"; });
    alert->addAction(cancel);
    alert->addAction(remove);
    UIViewAnimation::setAnimationsEnabled(false);
    a->present(alert, false);
    UIViewAnimation::setAnimationsEnabled(true);

    alert->tap(remove);
    // The first tap has already chosen Delete and the alert is on its way out: neither the same
    // action again nor Cancel may run a handler now, so the list holds "delete" once.
    alert->tap(remove);
    alert->tap(cancel);
    outlastAnimations();
    EXPECT_EQ(ran, QStringList{"delete"});
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

} // namespace
