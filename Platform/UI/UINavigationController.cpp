/*
 * Keeps a stack of screens and shows its top one in a stage below a navigation bar. The public
 * methods edit the stack first; when the top changes, they hand the old and new top to
 * transition(), which refreshes the bar. If the view is not loaded, transition() only detaches the
 * removed children. Otherwise UITransition gets callbacks that place the arriving view, hide the
 * leaving one and detach the removed controllers. loadView() shows whatever top was stacked before
 * it ran.
 */
#include "Platform/UI/UINavigationController.h"

#include "Platform/UI/UIFillView.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UIView.h"

#include <QVBoxLayout>
#include <QWidget>

UINavigationController::UINavigationController() = default;

UINavigationController::UINavigationController(Ptr rootViewController)
{
    // There is no view yet at this point, so this only fills the stack; loadView() puts the screen
    // in place.
    if (rootViewController)
        setViewControllers({std::move(rootViewController)});
}

void UINavigationController::loadView()
{
    QVBoxLayout *column = nullptr;
    QWidget *root = UIViewExt::makeContainerRoot(column);
    navigationBar();
    // navigationBar() may have made the bar long before, without a parent, and
    // setNavigationBarHidden() may have run before there was one; both are settled here.
    bar->setParent(root);
    bar->setVisible(!barHidden);
    stage = new UIFillView(root);
    column->addWidget(bar);
    column->addWidget(stage, 1);
    setView(root);
    bar->setBackAction([this]() { popViewController(true); });
    // Screens stacked before the view loaded skipped the placing step of transition(), so the top
    // is placed by hand.
    if (auto top = topViewController()) {
        QWidget *view = top->view();
        view->setParent(stage);
        view->show();
    }
    updateBar();
}

UINavigationBar *UINavigationController::makeNavigationBar()
{
    return new UINavigationBar;
}

UINavigationBar *UINavigationController::navigationBar()
{
    if (!bar)
        bar = makeNavigationBar();
    return bar;
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden = hidden;
    if (bar)
        bar->setVisible(!hidden);
}

UIViewController::Ptr UINavigationController::visibleViewController() const
{
    if (auto shown = presentedViewController())
        return shown;
    return topViewController();
}

std::vector<UIViewController *> UINavigationController::childrenOnScreen() const
{
    if (stack.empty())
        return {};
    return {stack.back().get()};
}

void UINavigationController::setViewControllers(std::vector<Ptr> controllers, bool animated)
{
    Ptr oldTop = topViewController();
    // Copied because the push-or-pop choice below needs the old stack after it has been replaced.
    const std::vector<Ptr> oldStack = stack;
    std::vector<Ptr> removed;
    for (const auto &old : stack)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            removed.push_back(old);
    // Entries must not be null, since each is dereferenced here.
    for (const auto &controller : controllers)
        if (controller->parentViewController() != this)
            addChild(controller);
    stack = std::move(controllers);
    Ptr newTop = topViewController();
    // With the same top nothing moves: going from [A, B, C] to [A, C] detaches B at once and only
    // the back title changes.
    if (oldTop == newTop) {
        for (const auto &gone : removed)
            gone->removeFromParent();
        updateBar();
        return;
    }
    // Back to a screen that was already on the stack reads as a pop; anything else as a push.
    const bool forward = std::find(oldStack.begin(), oldStack.end(), newTop) == oldStack.end();
    // From [A, B, C], setting [A, B] finds B on the old stack and pops; setting [A, D] does not
    // find D and pushes, with B and C removed.
    transition(oldTop, newTop, animated, forward, removed);
}

void UINavigationController::pushViewController(const Ptr &controller, bool animated)
{
    if (!controller || std::find(stack.begin(), stack.end(), controller) != stack.end())
        return;
    Ptr from = topViewController();
    addChild(controller);
    stack.push_back(controller);
    transition(from, controller, animated, true, {});
}

UIViewController::Ptr UINavigationController::popViewController(bool animated)
{
    // The root screen is not popped, so the back action does nothing when it is alone.
    if (stack.size() < 2)
        return nullptr;
    Ptr from = stack.back();
    stack.pop_back();
    transition(from, stack.back(), animated, false, {from});
    return from;
}

std::vector<UIViewController::Ptr> UINavigationController::popToRootViewController(bool animated)
{
    if (stack.empty())
        return {};
    return popToViewController(stack.front().get(), animated);
}

std::vector<UIViewController::Ptr> UINavigationController::popToViewController(UIViewController *controller,
                                                                               bool animated)
{
    auto found = std::find_if(stack.begin(), stack.end(), [controller](const Ptr &p) { return p.get() == controller; });
    if (found == stack.end() || found + 1 == stack.end())
        return {};
    // Copied before the erase, in stack order: popping [A, B, C, D] to B returns {C, D}, and D is
    // the screen that leaves.
    std::vector<Ptr> popped(found + 1, stack.end());
    Ptr from = stack.back();
    stack.erase(found + 1, stack.end());
    transition(from, stack.back(), animated, false, popped);
    return popped;
}

void UINavigationController::transition(const Ptr &from, const Ptr &to, bool animated, bool forward,
                                        std::vector<Ptr> removed)
{
    updateBar();
    if (!isViewLoaded()) {
        for (const auto &gone : removed)
            gone->removeFromParent();
        return;
    }
    const bool live = isOnScreen();
    // The last callback holds this reference, so a controller owned by a shared pointer outlives
    // its own transition.
    Ptr keep = weak_from_this().lock();
    QPointer<UIFillView> container = stage;
    // A later transition may have brought the leaving screen back on top (back tapped during a push).
    QPointer<UINavigationController> self = this;
    auto onTopAgain = [self](const Ptr &controller) { return self && self->topViewController() == controller; };
    // Off screen, both controllers are passed as null, while the callbacks still get the real ones
    // and do the placing and hiding.
    UITransition::run(
        live ? from.get() : nullptr, live ? to.get() : nullptr, animated,
        forward ? UITransition::Kind::push : UITransition::Kind::pop, stage,
        [to, container]() {
            if (!to || !container)
                return;
            UIViewExt::placeArriving(to->view(), container);
        },
        [from, to, removed, onTopAgain]() {
            // A screen that stays on the stack, as after a push, only has its view hidden here; it
            // remains in the stage.
            if (from && from != to && !onTopAgain(from))
                if (QWidget *view = from->viewIfLoaded())
                    view->hide();
            for (const auto &gone : removed)
                if (QWidget *view = gone->viewIfLoaded()) {
                    view->hide();
                    view->setParent(nullptr);
                }
        },
        [keep, removed]() {
            for (const auto &gone : removed)
                gone->removeFromParent();
        });
}

void UINavigationController::updateBar()
{
    if (!bar)
        return;
    Ptr top = topViewController();
    QString backTitle;
    // The back title belongs to the screen below the top: with [A, B] it is A's back button title
    // or, if that is empty, A's title.
    if (stack.size() >= 2) {
        UIViewController *below = stack[stack.size() - 2].get();
        backTitle = below->navigationItem().backButtonTitle();
        if (backTitle.isEmpty())
            backTitle = below->title();
    }
    bar->show(top ? &top->navigationItem() : nullptr, backTitle, stack.size() >= 2);
}
