/*
 * Checks how controllers get on screen outside the main window's own hierarchy. The fixture puts
 * up a main window first. The presentation tests then show a controller through
 * TopLevelPresentable or a storyboard, look up the window made for it and follow that window until
 * it is gone. The window is found through the controller it was made for, so a test keeps the
 * controller alive until it has finished asking. Another test drives appearance, layout and
 * disappearance on a HookableViewController to count how often its hooks run.
 */
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Presentation/HookableViewController.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "tests/support/UITest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A main window below whatever each test presents.
class TopLevelTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        show(std::make_shared<UIViewController>());
    }
};

TEST_F(TopLevelTest, PresentsAboveEverythingInAWindowOfItsOwn)
{
    auto screen = std::make_shared<UIViewController>();
    bool done = false;
    // The flag is read straight after this call with no event loop turn between, so the completion
    // has to run before present returns.
    TopLevelPresentable::present(screen, true, false, std::nullopt, std::nullopt, [&]() { done = true; });
    EXPECT_TRUE(done);
    auto window = TopLevelPresentable::safeWindow(*screen);
    ASSERT_TRUE(window);
    EXPECT_EQ(UIApplication::shared().keyWindow(), window);
    // One step under the status bar's level: above ordinary windows, yet still beneath the status
    // bar.
    EXPECT_EQ(window->windowLevel(), UIWindow::levelStatusBar - 1);
    EXPECT_EQ(window->frame(), UIScreen::main().bounds());
    // With no radius passed, the window still reports 50 but does not clip. Only a radius passed
    // by the caller turns clipping on, as the next test shows with 20.
    EXPECT_EQ(window->cornerRadius(), 50);
    EXPECT_FALSE(window->clipsToBounds());
    EXPECT_EQ(screen->modalPresentationStyle(), UIModalPresentationStyle::fullScreen);
    // The presented screen is not the window's root: the window has a root controller of its own,
    // which does the presenting.
    EXPECT_EQ(screen->presentingViewController(), window->rootViewController().get());
    EXPECT_TRUE(screen->view()->isVisible());

    // A window made later at a lower level stays below it.
    auto low = std::make_shared<UIWindow>();
    low->setRootViewController(std::make_shared<UIViewController>());
    low->makeKeyAndVisible();
    // windows() runs from back to front, so the last entry is the topmost. Becoming key later does
    // not lift a window over one of a higher level.
    EXPECT_EQ(UIScreen::main().windows().back(), window);
    low->setHidden(true);

    // The local shared pointer keeps the window object alive past this call, which is what lets
    // the next line still ask whether it is hidden.
    TopLevelPresentable::destroySafeWindow(*screen);
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(TopLevelPresentable::safeWindow(*screen));
}

TEST_F(TopLevelTest, AGivenCornerRadiusClips)
{
    auto screen = std::make_shared<UIViewController>();
    TopLevelPresentable::present(screen, false, true, QRect(0, 0, 300, 400), 20.0);
    auto window = TopLevelPresentable::safeWindow(*screen);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->cornerRadius(), 20);
    EXPECT_TRUE(window->clipsToBounds());
    EXPECT_EQ(window->frame(), QRect(0, 0, 300, 400));
    TopLevelPresentable::destroySafeWindow(*screen);
}

TEST_F(TopLevelTest, AnAlertDropsItsWindowWhenDismissed)
{
    auto alert = std::make_shared<UIAlertController>(QStringLiteral("Invite"), QStringLiteral("Join?"),
                                                     UIAlertController::Style::alert);
    QStringList ran;
    auto yes = UIAlertAction::make(QStringLiteral("Yes"), UIAlertAction::Style::defaultStyle,
                                   [&](UIAlertAction &action) { ran.append(action.title()); });
    alert->addAction(UIAlertAction::make(QStringLiteral("No"), UIAlertAction::Style::cancel));
    alert->addAction(yes);
    // Held weakly so that the test itself does not keep the window alive. If it were a shared
    // pointer, the expiry check after the tap could not pass.
    std::weak_ptr<UIWindow> alertWindow;
    {
        TopLevelPresentable::present(alert);
        alertWindow = TopLevelPresentable::safeWindow(*alert);
        ASSERT_FALSE(alertWindow.expired());
        EXPECT_EQ(UIApplication::shared().keyWindow(), alertWindow.lock());
    }
    // Nothing calls destroySafeWindow here: the tap alone has to run the action, dismiss the
    // alert, release its window and make the fixture's window key again.
    alert->tap(yes);
    EXPECT_EQ(ran, QStringList({"Yes"}));
    EXPECT_TRUE(alertWindow.expired());
    EXPECT_EQ(UIApplication::shared().keyWindow(), window);
    EXPECT_EQ(alert->presentingViewController(), nullptr);
}

TEST_F(TopLevelTest, HooksRunOnceOnTheFirstOccurrence)
{
    int appeared = 0;
    int layouts = 0;
    // The hooks go in by position: of the six, the second counts layouts and the fourth counts
    // appearances, and the others stay empty. The cast is unchecked, so it relies on the factory
    // really building a HookableViewController.
    auto controller = std::static_pointer_cast<HookableViewController>(HookableViewController::hookable(
        {}, [&]() { ++layouts; }, {}, [&]() { ++appeared; }, {}, {}));
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    controller->layoutIfNeeded();
    // Hiding, showing again and resizing give both events a second occasion, so a hook that was
    // not dropped after its first run would push its count to 2.
    window->setHidden(true);
    window->makeKeyAndVisible();
    controller->view()->resize(100, 100);
    controller->layoutIfNeeded();
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(layouts, 1);
    EXPECT_TRUE(controller->prefersStatusBarHidden());

    // A hook that sets itself again loses the new value.
    int again = 0;
    // The closure is stored in the controller, so it captures a raw pointer; a shared one would
    // make the controller own itself and never be freed. The first hide raises the count to 1 and
    // assigns the inner hook from within the running one. The second hide would raise it to 2 if
    // that assignment survived.
    controller->onViewWillDisappear = [&, raw = controller.get()]() {
        ++again;
        raw->onViewWillDisappear = [&]() { ++again; };
    };
    window->setHidden(true);
    window->makeKeyAndVisible();
    window->setHidden(true);
    EXPECT_EQ(again, 1);
}

class SheetNavigationController : public UINavigationController, public StoryboardControllerPresentable<std::any> {
public:
    std::any received;
    // Starts as true so that the test also fails if viewWillPresent is never called.
    bool presentedWhenReceived = true;
    void viewWillPresent(const std::any &sender) override
    {
        received = sender;
        presentedWhenReceived = presentingViewController() != nullptr;
    }
};

class PlainViewController : public UIViewController, public virtual StoryboardControllerInstantiable { };

struct SheetStoryboard : StoryboardInitialControllerPresentable<SheetStoryboard, SheetNavigationController> {
    static std::shared_ptr<UIStoryboard> makeStoryboard()
    {
        // The scene registered as PlainViewController deliberately builds a bare UIViewController,
        // so asking for that type finds the scene but gets an object that does not match, and the
        // result is null.
        return UIStoryboard::Builder(name())
            .scene<SheetNavigationController>()
            .scene(QStringLiteral("PlainViewController"), []() { return std::make_shared<UIViewController>(); })
            .initial<SheetNavigationController>()
            .build();
    }
};

TEST_F(TopLevelTest, StoryboardFlowsGetTheirObjectBeforeTheyAreShown)
{
    EXPECT_EQ(SheetStoryboard::name(), "Sheet");
    EXPECT_FALSE(SheetStoryboard::instance<SheetNavigationController>() == nullptr);
    // A scene of another type gives none.
    EXPECT_EQ(SheetStoryboard::instance<PlainViewController>(), nullptr);

    // The 42 travels as a std::any and must be read back as exactly int, since any_cast throws on
    // any other type.
    SheetStoryboard::present(42);
    auto window = UIApplication::shared().keyWindow();
    ASSERT_TRUE(window);
    auto root = window->rootViewController();
    auto sheet = std::dynamic_pointer_cast<SheetNavigationController>(root->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(std::any_cast<int>(sheet->received), 42);
    // The sender has to arrive while the sheet has no presenting controller yet, so that a flow
    // can set itself up from the object before it is seen.
    EXPECT_FALSE(sheet->presentedWhenReceived);
    TopLevelPresentable::destroySafeWindow(*sheet);
}

} // namespace
