/*
 * Runs the life of a screen: loading its view on first use, holding its place among parents,
 * children and presentations, and telling it when it appears, disappears and is laid out. A
 * present or dismiss call from a nested child climbs to the root ancestor, which holds the
 * presentation links. Those calls hand the visible change to UITransition::run, which begins the
 * appearance change on both screens, places and moves the views, then ends the change and calls
 * the completion. Layout events of the root view are gathered into one queued pass.
 */
#include "Platform/UI/UIViewController.h"

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIStoryboard.h"
#include "Platform/UI/UITabBarController.h"
#include "Platform/UI/UITypeName.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QLayout>
#include <QPalette>
#include <QWidget>

void UINavigationItem::setTitle(const QString &title)
{
    titleText = title;
    emit changed();
}

void UINavigationItem::setTitleView(QWidget *view)
{
    titleWidget = view;
    emit changed();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    setLeftBarButtonItems(item ? std::vector{item} : std::vector<std::shared_ptr<UIBarButtonItem>>{});
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    setRightBarButtonItems(item ? std::vector{item} : std::vector<std::shared_ptr<UIBarButtonItem>>{});
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items)
{
    left = std::move(items);
    emit changed();
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items)
{
    right = std::move(items);
    emit changed();
}

void UINavigationItem::setHidesBackButton(bool hides)
{
    hidesBack = hides;
    emit changed();
}

void UINavigationItem::setBackButtonTitle(const QString &title)
{
    backTitle = title;
    emit changed();
}

UIViewController::UIViewController()
    : navItem(std::make_unique<UINavigationItem>())
{
}

UIViewController::~UIViewController()
{
    // Children and the presented controller may outlive this one through other shared pointers, so
    // their raw back pointers are cleared first.
    for (const auto &child : childControllers)
        child->parentController = nullptr;
    if (presented)
        presented->presenter = nullptr;
    delete rootView.data();
}

QWidget *UIViewController::view()
{
    loadViewIfNeeded();
    return rootView;
}

// loadingView stops a loadView that itself asks for view() from recursing; the inner call gets
// null until setView has run. The view is set and the flag cleared before viewDidLoad, so view()
// works there without loading again.
void UIViewController::loadViewIfNeeded()
{
    if (rootView || loadingView)
        return;
    loadingView = true;
    loadView();
    if (!rootView)
        UIViewController::loadView();
    loadingView = false;
    viewDidLoad();
}

void UIViewController::loadView()
{
    auto *plain = new QWidget;
    plain->setAutoFillBackground(true);
    QPalette palette = plain->palette();
    palette.setColor(QPalette::Window, Qt::white);
    plain->setPalette(palette);
    setView(plain);
}

void UIViewController::setView(QWidget *view)
{
    if (rootView == view)
        return;
    if (rootView)
        rootView->removeEventFilter(this);
    rootView = view;
    if (rootView) {
        rootView->installEventFilter(this);
        rootView->setProperty("uiViewControllerType", typeName());
    }
}

QString UIViewController::title() const
{
    return navItem->title();
}

void UIViewController::setTitle(const QString &title)
{
    navItem->setTitle(title);
    // Only an empty tab title is filled in. With a tab item still untitled, setting "Feed" names
    // both; setting "Home" later changes the navigation title and leaves the tab at "Feed".
    if (tabItem && tabItem->title().isEmpty())
        tabItem->setTitle(title);
}

UITabBarItem &UIViewController::tabBarItem()
{
    if (!tabItem) {
        tabItem = std::make_unique<UITabBarItem>();
        tabItem->setTitle(title());
    }
    return *tabItem;
}

// Gives the most derived class, except during construction, when the object still counts as the
// class whose constructor is running.
QString UIViewController::typeName() const
{
    return UITypeName::ofObject(*this);
}

// Takes the child from its former parent before linking it, so it sits in one child list at a
// time. Null, the controller itself or a child it already has is ignored. willMove(this) is sent
// here; didMove(this) is left to the caller, as on the platform.
void UIViewController::addChild(const Ptr &child)
{
    if (!child || child.get() == this || child->parentController == this)
        return;
    child->removeFromParent();
    child->willMove(this);
    childControllers.push_back(child);
    child->parentController = this;
}

void UIViewController::removeFromParent()
{
    UIViewController *parent = parentController;
    if (!parent)
        return;
    // The parent's list may hold the last reference; without this one the erase below could
    // destroy the controller while it still runs.
    Ptr keep = shared_from_this();
    auto &siblings = parent->childControllers;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    parentController = nullptr;
    didMove(nullptr);
}

void UIViewController::willMove(UIViewController *)
{
}

void UIViewController::didMove(UIViewController *)
{
}

UINavigationController *UIViewController::navigationController() const
{
    for (UIViewController *p = parentController; p; p = p->parentController)
        if (auto *navigation = dynamic_cast<UINavigationController *>(p))
            return navigation;
    return nullptr;
}

UIViewController *UIViewController::rootAncestor() const
{
    auto *root = const_cast<UIViewController *>(this);
    while (root->parentController)
        root = root->parentController;
    return root;
}

// Asks this controller, then its ancestors, because present stores the link on the root ancestor.
UIViewController::Ptr UIViewController::presentedViewController() const
{
    for (const UIViewController *p = this; p; p = p->parentController)
        if (p->presented)
            return p->presented;
    return nullptr;
}

UIViewController *UIViewController::presentingViewController() const
{
    // A child of a presented controller answers with its ancestor's presenter, as on the platform.
    return rootAncestor()->presenter;
}

// Climbs by turns to the root ancestor and across to its presenter until a root has none. If a
// window's root A presents B, which has a child C, then C leads to B, then to A, whose window is
// the answer.
UIWindow *UIViewController::window() const
{
    UIViewController *root = rootAncestor();
    while (root->presenter)
        root = root->presenter->rootAncestor();
    return UIWindow::windowWithRoot(root);
}

// The root ancestor presents for its whole tree. A null controller, a host already presenting, a
// dismissal under way or a host outside a window ends the call early, without calling the
// completion.
void UIViewController::present(const Ptr &controller, bool animated, std::function<void()> completion)
{
    if (!controller)
        return;
    UIViewController *host = rootAncestor();
    if (host->presented) {
        qWarning().noquote() << "Attempt to present" << controller->typeName() << "on" << host->typeName()
                             << "which is already presenting" << host->presented->typeName();
        return;
    }
    // Its view would stay behind on the screen once the closing one is gone.
    for (UIViewController *p = host; p; p = p->presenter ? p->presenter->rootAncestor() : nullptr)
        if (p->beingDismissed) {
            qWarning().noquote() << "Attempt to present" << controller->typeName() << "on" << host->typeName()
                                 << "while" << p->typeName() << "is being dismissed";
            return;
        }
    UIWindow *window = host->window();
    if (!window || !host->isViewLoaded()) {
        qWarning().noquote() << "Attempt to present" << controller->typeName() << "on" << host->typeName()
                             << "whose view is not in a window";
        return;
    }
    QWidget *container = window->widget();
    // Linked before the transition starts, so appearance callbacks already see the presentation
    // and a second present from one of them is refused.
    host->presented = controller;
    controller->presenter = host;
    controller->beingPresented = true;
    const bool fullScreen = controller->effectivePresentationStyle() == UIModalPresentationStyle::fullScreen;
    const auto kind = controller->effectiveTransitionStyle() == UIModalTransitionStyle::crossDissolve
                          ? UITransition::Kind::crossDissolve
                          : UITransition::Kind::coverVertical;
    // Appearance callbacks are sent only if the host is on screen. The host counts as leaving only
    // under a full-screen presentation; with other styles its view is not hidden and it gets no
    // disappear callbacks.
    const bool live = host->isOnScreen();
    // The transition may end after the host or its view has gone, so both are held weakly; the
    // lambdas' shared pointers keep the presented controller alive until then.
    QPointer<QWidget> hostView = host->viewIfLoaded();
    std::weak_ptr<UIViewController> weakHost = host->weak_from_this();
    UITransition::run(
        live && fullScreen ? host : nullptr, live ? controller.get() : nullptr, animated, kind, container,
        [controller, container]() { UIViewExt::placeArriving(controller->view(), container); },
        [hostView, weakHost, fullScreen, controller]() {
            // A dismissal started meanwhile has already brought the presenter back.
            auto still = weakHost.lock();
            if (controller->beingDismissed || (still && still->presented != controller))
                return;
            if (fullScreen && hostView)
                hostView->hide();
        },
        [controller, completion]() {
            controller->beingPresented = false;
            if (completion)
                completion();
        });
}

// What this tree presents is closed first; failing that, the tree itself. If A presents B and B
// presents C, dismiss on A closes B and C, while dismiss on B or on C closes C. With nothing to
// close, the completion runs at once.
void UIViewController::dismiss(bool animated, std::function<void()> completion)
{
    UIViewController *host = rootAncestor();
    if (host->presented) {
        host->dismissPresented(animated, std::move(completion));
    } else if (host->presenter) {
        host->presenter->dismissPresented(animated, std::move(completion));
    } else if (completion) {
        completion();
    }
}

// Closes the whole chain above this controller. If it presents B, B presents C and C presents D,
// the chain is B, C, D, and D alone takes part in the transition.
void UIViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    std::vector<Ptr> chain;
    for (Ptr p = presented; p; p = p->presented)
        chain.push_back(p);
    if (chain.empty()) {
        if (completion)
            completion();
        return;
    }
    // The closing step below uses this controller's members when the animation ends, so it carries
    // this reference along. lock() gives null instead of throwing when no shared pointer owns the
    // object.
    Ptr keepSelf = weak_from_this().lock();
    Ptr top = chain.back();
    top->beingDismissed = true;
    // Controllers between this one and the top leave the screen with the top one, without animation.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        if (chain[i]->isOnScreen()) {
            chain[i]->beginAppearanceTransition(false, false);
            chain[i]->endAppearanceTransition();
        }
        if (QWidget *view = chain[i]->viewIfLoaded())
            view->hide();
    }
    // The front of the chain, presented directly from here, decides whether this view was hidden;
    // the top one, seen leaving, decides the kind of motion.
    const bool revealsSelf = chain.front()->effectivePresentationStyle() == UIModalPresentationStyle::fullScreen;
    const bool live = top->isOnScreen();
    UIWindow *window = this->window();
    QWidget *container = window ? window->widget() : nullptr;
    const auto kind = top->effectiveTransitionStyle() == UIModalTransitionStyle::crossDissolve
                          ? UITransition::Kind::crossDissolveOut
                          : UITransition::Kind::uncover;
    // Unless it was covered full screen, this controller did not leave, so it gets no new appear
    // callbacks; in a hidden window nothing is revealed either.
    UIViewController *revealed =
        revealsSelf && (live || isOnScreen()) && window && !window->isHidden() ? this : nullptr;
    UITransition::run(
        live ? top.get() : nullptr, revealed, animated, kind, container,
        [this, revealsSelf, top]() {
            if (revealsSelf && rootView) {
                rootView->show();
                if (QWidget *topView = top->viewIfLoaded())
                    topView->raise();
            }
        },
        [this, keepSelf, chain]() {
            // Unlinks the chain and takes its views out of the window. Qt treats a widget without
            // a parent as a window of its own, so each view is hidden before its parent is taken.
            for (const auto &p : chain) {
                if (QWidget *view = p->viewIfLoaded()) {
                    view->hide();
                    view->setParent(nullptr);
                }
                p->presenter = nullptr;
                if (p != chain.back())
                    p->presented = nullptr;
            }
            chain.back()->presented = nullptr;
            presented = nullptr;
        },
        [top, chain, completion]() {
            top->beingDismissed = false;
            if (completion)
                completion();
        });
}

void UIViewController::triggerSegue(const QString &identifier, const std::any &sender)
{
    if (shouldPerformSegue(identifier, sender))
        performSegue(identifier, sender);
}

bool UIViewController::shouldPerformSegue(const QString &, const std::any &)
{
    return true;
}

void UIViewController::prepare(UIStoryboardSegue &)
{
}

bool UIViewController::canPerformUnwindSegueAction(const QString &action, UIViewController *, const std::any &)
{
    return respondsToUnwindAction(action);
}

bool UIViewController::respondsToUnwindAction(const QString &action) const
{
    return unwindActions.count(action) > 0;
}

void UIViewController::invokeUnwindAction(const QString &action, UIStoryboardSegue &segue)
{
    auto found = unwindActions.find(action);
    if (found != unwindActions.end())
        found->second(segue);
}

void UIViewController::setAssociatedObject(const QString &key, std::any value)
{
    // An empty value removes the key, so an empty result from associatedObject means that nothing
    // is stored under it.
    if (value.has_value())
        attachments[key] = std::move(value);
    else
        attachments.erase(key);
}

std::any UIViewController::associatedObject(const QString &key) const
{
    auto found = attachments.find(key);
    return found == attachments.end() ? std::any() : found->second;
}

// isHidden() tells only of a widget's own state, so children count even while an ancestor is not
// shown yet; isVisible() would leave them out and they would miss their callbacks.
std::vector<UIViewController *> UIViewController::childrenOnScreen() const
{
    std::vector<UIViewController *> result;
    for (const auto &child : childControllers)
        if (child->isViewLoaded() && !child->viewIfLoaded()->isHidden())
            result.push_back(child.get());
    return result;
}

// Sends the "will" callbacks, parent before children, unless isOnScreen() already matches the
// request. endAppearanceTransition must follow to send the "did" ones, with the same animated
// flag.
void UIViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing && isOnScreen())
        return;
    if (!appearing && !isOnScreen())
        return;
    Ptr keep = weak_from_this().lock();
    if (appearing) {
        loadViewIfNeeded();
        appearState = Appearance::appearing;
        viewWillAppear(animated);
    } else {
        appearState = Appearance::disappearing;
        viewWillDisappear(animated);
    }
    for (UIViewController *child : childrenOnScreen())
        child->beginAppearanceTransition(appearing, animated);
    appearanceAnimatedFlag = animated;
}

// Does nothing unless a transition was begun. The state changes before the callback, so code
// running there already sees the new one.
void UIViewController::endAppearanceTransition()
{
    Ptr keep = weak_from_this().lock();
    const bool animated = appearanceAnimatedFlag;
    if (appearState == Appearance::appearing) {
        appearState = Appearance::appeared;
        viewDidAppear(animated);
    } else if (appearState == Appearance::disappearing) {
        appearState = Appearance::disappeared;
        viewDidDisappear(animated);
        emit didDisappear();
    } else {
        return;
    }
    // Copied, as a callback may add or remove children during the loop. Children are picked by
    // state rather than by visibility: one whose view was hidden since the begin call still needs
    // its ending.
    std::vector<Ptr> children = childControllers;
    for (const auto &child : children)
        if (child->appearState == Appearance::appearing || child->appearState == Appearance::disappearing)
            child->endAppearanceTransition();
}

bool UIViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rootView) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            scheduleLayout();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Events that come before the queued pass runs share it through layoutPending. With the controller
// as context object, Qt drops the call if the controller is destroyed first.
void UIViewController::scheduleLayout()
{
    if (layoutPending)
        return;
    layoutPending = true;
    QMetaObject::invokeMethod(
        this, [this]() { runLayout(); }, Qt::QueuedConnection);
}

void UIViewController::runLayout()
{
    // layoutIfNeeded may have done the pass already; the queued call then finds the flag cleared
    // and returns.
    if (!layoutPending || !rootView)
        return;
    // Cleared before the callbacks, so that a layout event they cause schedules a further pass
    // instead of being swallowed.
    layoutPending = false;
    viewWillLayoutSubviews();
    if (QLayout *layout = rootView->layout())
        layout->activate();
    viewDidLayoutSubviews();
}

void UIViewController::layoutIfNeeded()
{
    if (!rootView)
        return;
    // Delivers layout requests already posted to the root view; they pass through eventFilter and
    // set layoutPending, without which runLayout skips the callbacks.
    QCoreApplication::sendPostedEvents(rootView, QEvent::LayoutRequest);
    if (QLayout *layout = rootView->layout())
        layout->activate();
    runLayout();
}

// Keeps a fixed order: load the arriving view, "will" callbacks for the leaving and then the
// arriving screen, place, motion, finishViews, "did" callbacks in the same order, completion.
// Either screen may be null and is then left out. Without animation all this happens before run
// returns; otherwise finishViews and what follows wait for the animation's end.
void UITransition::run(UIViewController *from, UIViewController *to, bool animated, Kind kind, QWidget *container,
                       const std::function<void()> &place, const std::function<void()> &finishViews,
                       const std::function<void()> &completion)
{
    UIViewController::Ptr keepFrom = from ? from->weak_from_this().lock() : nullptr;
    UIViewController::Ptr keepTo = to ? to->weak_from_this().lock() : nullptr;
    const bool animate = animated && UIViewAnimation::areAnimationsEnabled() && container && kind != Kind::none;
    if (to)
        to->loadViewIfNeeded();
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to)
        to->beginAppearanceTransition(true, animated);
    // A screen that comes back while a transition still moves it (back during a push) goes on from where it stands.
    QWidget *returning = to ? to->viewIfLoaded() : nullptr;
    const bool stillMoving = returning && UIViewAnimation::target(returning, "pos").isValid();
    // Read before place, since UIViewExt::placeArriving resets the geometry to the container's.
    const QPoint standing = returning ? returning->pos() : QPoint();
    if (place)
        place();

    auto finish = [keepFrom, keepTo, from, to, finishViews, completion](bool) {
        // Focus left in the leaving screen would pass to the next field in line as that screen hides, and a field
        // given focus begins editing (a picker opens its wheel): the arriving screen takes it as a whole instead, and
        // none of its fields is edited until someone picks one.
        QWidget *leaving = from ? from->viewIfLoaded() : nullptr;
        QWidget *arriving = to ? to->viewIfLoaded() : nullptr;
        // The window's own focus, kept for when it is activated if it is not active yet.
        QWidget *focused = leaving ? leaving->window()->focusWidget() : nullptr;
        if (leaving && arriving && focused && leaving->isAncestorOf(focused) && !arriving->isAncestorOf(focused))
            arriving->setFocus(Qt::OtherFocusReason);
        // Views are shown or hidden for good before the "did" callbacks, which may look at them.
        if (finishViews)
            finishViews();
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animate) {
        finish(true);
        return;
    }

    QWidget *fromView = from ? from->viewIfLoaded() : nullptr;
    QWidget *toView = to ? to->viewIfLoaded() : nullptr;
    // Where the screens rest, which a screen still on its way elsewhere is not.
    const QRect bounds = container->rect();
    const int w = bounds.width();
    const int h = bounds.height();
    const double duration = (kind == Kind::crossDissolve || kind == Kind::crossDissolveOut) ? 0.3 : 0.35;
    if (toView && stillMoving) {
        // Undoes the move made by place, so the motion goes on without a jump.
        toView->move(standing);
    } else if (toView) {
        // Sets where the arriving view starts. In a container 390 wide, a push brings it from x =
        // 390 to 0 while the old screen moves to -130; a pop runs the other way, from -130 to 0,
        // with the old screen going to 390.
        switch (kind) {
        case Kind::push:
            toView->move(bounds.topLeft() + QPoint(w, 0));
            break;
        case Kind::pop:
            toView->move(bounds.topLeft() - QPoint(w / 3, 0));
            break;
        case Kind::coverVertical:
            toView->move(bounds.topLeft() + QPoint(0, h));
            break;
        case Kind::crossDissolve:
            UIViewExt::setAlpha(toView, 0.0);
            break;
        default:
            break;
        }
    }
    // placeArriving raises the arriving view, but in a pop the leaving one must slide off on top.
    // stackUnder needs both views to have the same parent.
    if (kind == Kind::pop && toView && fromView)
        toView->stackUnder(fromView);
    // animate runs the recording function before it returns, so that one may capture locals by
    // reference. The completion can run later, so it copies what it needs and watches the leaving
    // view through a QPointer.
    UIViewAnimation::animate(
        duration,
        [&](UIAnimator &animator) {
            switch (kind) {
            case Kind::push:
                if (toView)
                    animator.setProperty(toView, "pos", bounds.topLeft());
                if (fromView)
                    animator.setProperty(fromView, "pos", bounds.topLeft() - QPoint(w / 3, 0));
                break;
            case Kind::pop:
                if (toView)
                    animator.setProperty(toView, "pos", bounds.topLeft());
                if (fromView)
                    animator.setProperty(fromView, "pos", bounds.topLeft() + QPoint(w, 0));
                break;
            case Kind::coverVertical:
                if (toView)
                    animator.setProperty(toView, "pos", bounds.topLeft());
                break;
            case Kind::uncover:
                if (fromView)
                    animator.setProperty(fromView, "pos", bounds.topLeft() + QPoint(0, h));
                break;
            case Kind::crossDissolve:
                if (toView)
                    animator.setAlpha(toView, 1.0);
                break;
            case Kind::crossDissolveOut:
                if (fromView)
                    animator.setAlpha(fromView, 0.0);
                break;
            case Kind::none:
                break;
            }
        },
        [finish, fromView = QPointer<QWidget>(fromView), bounds](bool finished) {
            // Overtaken by a transition that moves the leaving screen now (back during a push), that one places it.
            if (fromView && (finished || !UIViewAnimation::target(fromView, "pos").isValid())) {
                // Back at its resting place and full opacity, the view is not still shifted or
                // transparent when it is shown again.
                fromView->move(bounds.topLeft());
                UIViewExt::setAlpha(fromView, 1.0);
            }
            // finish ignores the flag: an interrupted transition must send its "did" callbacks
            // too, or the screens would stay halfway between states.
            finish(finished);
        });
}
