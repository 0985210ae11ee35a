/*
 * Drives screens through pushes, pops, presentations, tab switches and window changes, and checks
 * which appearance callbacks arrive and in what order. The recording screens of a test write
 * entries such as "A.viewDidLoad" into one shared log, so a single list comparison covers both
 * what each screen hears and how two screens interleave. Where only one step matters, the test
 * clears the log just before it, which keeps the set-up's entries out of the comparison. Other
 * tests check the links between controllers, the visibility of their widgets and how long their
 * views live.
 */
#include "tests/support/UITest.h"

#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UIWindow.h"

#include <QPointer>
#include <QQuickWidget>
#include <QWidget>

namespace {

using Ptr = std::shared_ptr<RecordingViewController>;

class LifecycleTest : public UITest {
protected:
    // Hands over the address of the fixture's one log, so the screens of a test append to the same
    // list and log.clear() starts a new step for all of them at once.
    Ptr make(const QString &name) { return std::make_shared<RecordingViewController>(name, &log); }
};

TEST_F(LifecycleTest, PushAndPopCallBothScreensInPlatformOrder)
{
    auto a = make("A");
    auto navigation = std::make_shared<UINavigationController>(a);
    show(navigation);
    EXPECT_EQ(log, QStringList({"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));

    log.clear();
    auto b = make("B");
    navigation->pushViewController(b, true);
    // B's view loads before A hears anything. Then both "will" calls come before either "did"
    // call, the leaving screen first in each pair.
    EXPECT_EQ(log, QStringList({"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
                                "B.viewDidAppear"}));
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_EQ(b->navigationController(), navigation.get());
    EXPECT_TRUE(b->view()->isVisible());
    EXPECT_FALSE(a->view()->isVisible());

    log.clear();
    // The pop returns the screen it removed. The test still holds b as well, so its cleared parent
    // can be checked below.
    EXPECT_EQ(navigation->popViewController(true), b);
    EXPECT_EQ(log, QStringList({"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_TRUE(a->view()->isVisible());
}

TEST_F(LifecycleTest, PopToRootAndToControllerSkipTheScreensInBetween)
{
    auto a = make("A"), b = make("B"), c = make("C");
    auto navigation = std::make_shared<UINavigationController>(a);
    show(navigation);
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    log.clear();

    // C is already on top, so there is nothing to pop and the result is empty. The log is not
    // cleared afterwards, so the comparison below also proves that this call sent no callbacks.
    EXPECT_TRUE(navigation->popToViewController(c.get(), false).empty());
    auto popped = navigation->popToRootViewController(false);
    // The popped screens come back in stack order, lowest first, without the root that stays.
    EXPECT_EQ(popped, (std::vector<UIViewController::Ptr>{b, c}));
    // B was covered by C and so already off screen. It leaves the stack without a callback, and
    // only the old and the new top take part.
    EXPECT_EQ(log, QStringList({"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(LifecycleTest, FullScreenPresentationHidesThePresenterAndDismissBringsItBack)
{
    auto a = make("A");
    show(a);
    log.clear();
    auto m = make("M");
    bool presented = false;
    a->present(m, true, [&]() { presented = true; });
    // No event loop turn lies between the call and this check, so the completion has to run before
    // present returns, although the presentation was asked to animate.
    EXPECT_TRUE(presented);
    EXPECT_EQ(log, QStringList({"M.viewDidLoad", "A.viewWillDisappear", "M.viewWillAppear", "A.viewDidDisappear",
                                "M.viewDidAppear"}));
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), a.get());
    EXPECT_FALSE(a->view()->isVisible());

    log.clear();
    bool dismissed = false;
    // Here the presented screen dismisses itself. The next test calls dismiss on the presenter
    // instead, and both ways have to close M.
    m->dismiss(true, [&]() { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(log, QStringList({"M.viewWillDisappear", "A.viewWillAppear", "M.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(m->presentingViewController(), nullptr);
    EXPECT_TRUE(a->view()->isVisible());
}

TEST_F(LifecycleTest, OverFullScreenAndCustomPresentationsLeaveThePresenterOnScreen)
{
    // Neither style takes the presenter off screen, so A must stay silent while M comes and goes.
    // With full screen, A would get viewWillDisappear and viewDidDisappear in between.
    for (auto style : {UIModalPresentationStyle::overFullScreen, UIModalPresentationStyle::custom}) {
        auto a = make("A");
        show(a);
        log.clear();
        auto m = make("M");
        m->setModalPresentationStyle(style);
        m->setModalTransitionStyle(UIModalTransitionStyle::crossDissolve);
        a->present(m, true);
        EXPECT_EQ(log, QStringList({"M.viewDidLoad", "M.viewWillAppear", "M.viewDidAppear"}));
        EXPECT_TRUE(a->view()->isVisible());
        log.clear();
        a->dismiss(true);
        EXPECT_EQ(log, QStringList({"M.viewWillDisappear", "M.viewDidDisappear"}));
    }
}

// Qt composes a widget that draws into a texture (the web engine's page) over whatever lies above it in the desktop
// window: a window that covers such a page whole hides it while it is up, with a picture of it in its place for a
// window that lets it show through; one that covers only a part, and the lower window's other widgets, leave
// everything as it was.
TEST_F(LifecycleTest, AWindowOverAPageHidesThePageUntilItGoes)
{
    auto a = make("A");
    show(a);
    // QQuickWidget renders its scene into a texture, so it meets the same composition rule as the
    // web page without needing the web engine.
    auto *page = new QQuickWidget(a->view());
    auto *label = new QWidget(a->view());
    // The page takes rows 100 to 299 of A's view and the label rows 0 to 49. A strip 60 high at
    // the top therefore lies over the label but ends before the page, and must hide neither.
    page->setGeometry(0, 100, 200, 200);
    label->setGeometry(0, 0, 200, 50);
    page->show();
    label->show();
    // Shown widgets other than the page in the page's place.
    const auto standIns = [&] {
        int count = 0;
        // The picture is recognised by its geometry alone. Geometry is relative to a widget's own
        // parent, so the match means "same place" for siblings of the page. The label has another
        // geometry and is not counted.
        for (QWidget *each : a->view()->findChildren<QWidget *>())
            if (each != page && each->isVisible() && each->geometry() == page->geometry())
                ++count;
        return count;
    };
    const struct {
        const char *name;
        QRect frame;
        bool hidesThePage;
    } covers[] = {
        {"whole screen", QRect(QPoint(0, 0), TestScreenshots::screenSize()), true},
        {"a strip above the page", QRect(0, 0, UIScreen::defaultWidth, 60), false},
    };
    for (const auto &cover : covers) {
        SCOPED_TRACE(cover.name);
        auto above = std::make_shared<UIWindow>(cover.frame);
        above->setRootViewController(make("M"));
        above->makeKeyAndVisible();
        // The checks wait for settle(), so the page need not be hidden within makeKeyAndVisible
        // itself.
        settle();
        EXPECT_EQ(page->isVisible(), !cover.hidesThePage);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(standIns(), cover.hidesThePage ? 1 : 0);
        above->setHidden(true);
        settle();
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(label->isVisible());
        // The picture has to go when the page returns. One left behind would also be counted in
        // the next round.
        EXPECT_EQ(standIns(), 0);
    }
}

TEST_F(LifecycleTest, PresentingFromAChildPresentsFromTheRootAndRefusesASecondPresentation)
{
    auto a = make("A");
    auto navigation = std::make_shared<UINavigationController>(a);
    show(navigation);
    auto m = make("M");
    // A sits inside the navigation controller, so the presentation is recorded on that root: the
    // root holds M, and M names the root, not A, as its presenter.
    a->present(m, false);
    EXPECT_EQ(navigation->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), navigation.get());
    EXPECT_EQ(navigation->visibleViewController(), m);

    auto second = make("Second");
    // A second presentation is dropped without an error: M stays up, and the refused screen gets
    // no link to a presenter.
    a->present(second, false);
    EXPECT_EQ(navigation->presentedViewController(), m);
    EXPECT_EQ(second->presentingViewController(), nullptr);

    // Dismissing from a screen under the presented one closes what its root presents.
    a->dismiss(false);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(LifecycleTest, DismissingTheBottomOfAStackOfPresentationsClosesAllOfThem)
{
    auto a = make("A"), m1 = make("M1"), m2 = make("M2");
    show(a);
    a->present(m1, false);
    m1->present(m2, false);
    log.clear();
    a->dismiss(false);
    // M1 went off screen when M2 covered it, so only M2 and A take part.
    EXPECT_EQ(log, QStringList({"M2.viewWillDisappear", "A.viewWillAppear", "M2.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // M1's own link to M2 is cleared too, although dismiss was called on A only.
    EXPECT_EQ(m1->presentedViewController(), nullptr);
}

// Vetoes one tab, picked by address, and notes each accepted selection in the log it is given.
// With refused left null it vetoes nothing. The log must be set before a selection is reported,
// and the tabs must be RecordingViewControllers, because didSelect casts to that type unchecked.
class RefusingDelegate : public UITabBarControllerDelegate {
public:
    UIViewController *refused = nullptr;
    QStringList *log = nullptr;
    bool shouldSelect(UITabBarController &, UIViewController &controller) override { return &controller != refused; }
    void didSelect(UITabBarController &, UIViewController &controller) override
    {
        log->append(QStringLiteral("didSelect ") + static_cast<RecordingViewController &>(controller).name);
    }
};

TEST_F(LifecycleTest, TabSwitchCallsBothTabsAndTheDelegateMayRefuse)
{
    auto a = make("A"), b = make("B"), c = make("C");
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({a, b, c});
    auto delegate = std::make_shared<RefusingDelegate>();
    delegate->refused = c.get();
    // The delegate writes into the same log as the screens, so the comparison also fixes its
    // place: didSelect comes after B.viewDidAppear.
    delegate->log = &log;
    tabs->setDelegate(delegate);
    show(tabs);
    EXPECT_EQ(log, QStringList({"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));

    log.clear();
    tabs->userSelect(1);
    EXPECT_EQ(log, QStringList({"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
                                "B.viewDidAppear", "didSelect B"}));
    EXPECT_EQ(tabs->selectedIndex(), 1);

    log.clear();
    tabs->userSelect(2);
    // The veto comes before any work: C's view is not even loaded, and B hears nothing.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(tabs->selectedViewController(), b);

    // Selecting in code does not ask the delegate.
    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedViewController(), c);
    EXPECT_FALSE(log.contains("didSelect C"));
}

TEST_F(LifecycleTest, TabOfNavigationControllersPassesCallbacksToTheVisibleScreenOnly)
{
    auto a = make("A"), a2 = make("A2"), b = make("B");
    auto first = std::make_shared<UINavigationController>(a);
    // A2 is pushed before the stack is shown, so A's view is not loaded at all and the log starts
    // with A2.viewDidLoad. B stays unloaded as well, since its tab is not selected.
    first->pushViewController(a2, false);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({first, std::make_shared<UINavigationController>(b)});
    show(tabs);
    EXPECT_EQ(log, QStringList({"A2.viewDidLoad", "A2.viewWillAppear", "A2.viewDidAppear"}));
    log.clear();
    // Hiding the window passes through the tab controller and the navigation controller down to
    // A2, the one screen that was visible.
    window->setHidden(true);
    EXPECT_EQ(log, QStringList({"A2.viewWillDisappear", "A2.viewDidDisappear"}));
}

TEST_F(LifecycleTest, ViewLoadsOnceAndLaysOutAfterResize)
{
    struct Layouts : UIViewController {
        int loads = 0;
        int layouts = 0;
        void viewDidLoad() override { ++loads; }
        void viewDidLayoutSubviews() override { ++layouts; }
    };
    auto screen = std::make_shared<Layouts>();
    // The first call to view() loads the view, and the second must return it without loading
    // again.
    screen->view();
    screen->view();
    EXPECT_EQ(screen->loads, 1);
    show(screen);
    screen->layoutIfNeeded();
    // The number of layout passes is not fixed, so the test takes what there was so far and asks
    // only for more after the resize.
    const int before = screen->layouts;
    EXPECT_GE(before, 1);
    window->setFrame(QRect(0, 0, 300, 500));
    screen->layoutIfNeeded();
    EXPECT_GT(screen->layouts, before);
    EXPECT_EQ(screen->view()->size(), QSize(300, 500));
}

TEST_F(LifecycleTest, HiddenWindowsPresentWithoutCallbacksUntilShown)
{
    auto a = make("A"), m = make("M");
    auto hidden = std::make_shared<UIWindow>();
    hidden->setRootViewController(a);
    a->present(m, false);
    EXPECT_EQ(a->presentedViewController(), m);
    // In a window not yet shown, presenting loads both views and links the controllers, but no
    // appearance callback is sent.
    EXPECT_EQ(log, QStringList({"A.viewDidLoad", "M.viewDidLoad"}));
    log.clear();
    hidden->makeKeyAndVisible();
    // When the window appears, only M is told. A lies covered beneath it and has never been on
    // screen.
    EXPECT_EQ(log, QStringList({"M.viewWillAppear", "M.viewDidAppear"}));
    hidden->setHidden(true);
}

// A screen that outlives its window (a reply on its way holds it) keeps its views, and a screen presented over it
// keeps its own; they go with their screens.
TEST_F(LifecycleTest, ScreensThatOutliveTheirWindowKeepTheirViews)
{
    auto a = make("A"), m = make("M");
    auto closing = std::make_shared<UIWindow>();
    closing->setRootViewController(a);
    closing->makeKeyAndVisible();
    a->present(m, false);
    auto *inner = new QWidget(m->view());
    // A QPointer turns null when its widget is destroyed, so the test can ask about the views
    // later without touching freed memory.
    QPointer<QWidget> aView = a->view(), mView = m->view(), inside = inner;
    closing.reset();
    settle();
    ASSERT_TRUE(aView && mView && inside);
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_TRUE(m->isViewLoaded());
    // Now the test gives up its own references, and the views have to go with their screens. If
    // presenter and presented owned each other, neither would be freed and the checks below would
    // fail.
    m.reset();
    a.reset();
    settle();
    EXPECT_FALSE(aView);
    EXPECT_FALSE(mView);
}

} // namespace
