/*
 * Makes view controllers from registered factories and carries out the segues between them. A
 * Builder fills the tables of scenes, relationships and segues; a controller then looks up a segue
 * in its storyboard, gets a destination from the segue's own factory or from the scenes, hands it
 * any typed input, runs prepare and shows it. An unwind segue goes back instead: it searches the
 * controllers around and beneath the source for one that answers the action. Scenes receive the
 * storyboard that made them, so their own segues resolve in the same tables.
 */
#include "Platform/UI/UIStoryboard.h"

#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIProgrammingError.h"
#include "Platform/UI/UITabBarController.h"

#include <QDebug>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The controller and, for containers, what they show, from the top down.
void collectShown(UIViewController *controller, std::vector<UIViewController *> &out)
{
    if (!controller)
        return;
    if (auto *navigation = dynamic_cast<UINavigationController *>(controller)) {
        const auto stack = navigation->viewControllers();
        // Walked from the top of the stack down: a stack of A and B gives B, A and then the
        // navigation controller itself.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            collectShown(it->get(), out);
    } else if (auto *tabs = dynamic_cast<UITabBarController *>(controller)) {
        // Just the selected tab counts as shown.
        collectShown(tabs->selectedViewController().get(), out);
    }
    out.push_back(controller);
}

} // namespace

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() const
{
    // Having no initial scene is not reported as an error.
    if (initial.isEmpty())
        return nullptr;
    return instantiateViewController(initial);
}

// Runs the scene's factory anew on each call and then makes its related children by recursion, so
// a chain of relationships must not lead back to its own container.
std::shared_ptr<UIViewController> UIStoryboard::instantiateViewController(const QString &identifier) const
{
    auto found = scenes.find(identifier);
    if (found == scenes.end()) {
        uiProgrammingError(QStringLiteral("Storyboard (%1) doesn't contain a view controller with identifier '%2'")
                               .arg(storyboardName, identifier));
        return nullptr;
    }
    std::shared_ptr<UIViewController> controller = found->second();
    if (!controller)
        return nullptr;
    // shared_from_this needs a storyboard owned by a shared pointer, as the Builder creates it.
    controller->setStoryboard(shared_from_this());
    auto related = relationships.find(identifier);
    if (related != relationships.end()) {
        std::vector<std::shared_ptr<UIViewController>> children;
        // A child that cannot be made is left out and the others are still added.
        for (const QString &child : related->second)
            if (auto made = instantiateViewController(child))
                children.push_back(made);
        // The container's type decides how it takes the children: as a navigation stack with the
        // last on top, as tabs, or as plain child controllers.
        if (auto *navigation = dynamic_cast<UINavigationController *>(controller.get()))
            navigation->setViewControllers(children, false);
        else if (auto *tabs = dynamic_cast<UITabBarController *>(controller.get()))
            tabs->setViewControllers(children);
        else
            for (const auto &child : children)
                controller->addChild(child);
    }
    return controller;
}

// Returns null for an unknown identifier. The pointer leads into the storyboard's table, so it
// must not outlive the storyboard.
const UIStoryboard::Segue *UIStoryboard::segue(const QString &identifier) const
{
    auto found = segues.find(identifier);
    return found == segues.end() ? nullptr : &found->second;
}

namespace {

// A typed input reaches its destination before the source prepares it, so the destination holds it from the start.
void deliverRouteInput(const std::any &sender, UIViewController &destination, const QString &identifier)
{
    // The pointer form of any_cast gives null for another type, so an ordinary sender passes
    // through here without an error.
    const auto *input = std::any_cast<UIRouteInput>(&sender);
    if (input && !input->deliverTo(destination))
        uiProgrammingError(QStringLiteral("The destination of segue '%1' (%2) does not take the input it was given")
                               .arg(identifier, destination.typeName()));
}

} // namespace

// A controller's segues are looked up in its storyboard, so they are performed here, beside the storyboard.
void UIViewController::performSegue(const QString &identifier, const std::any &sender)
{
    UIViewController *source = this;
    // This shared pointer also keeps segueEntry valid until the function ends, whatever happens to
    // the source.
    auto board = source->storyboard();
    const UIStoryboard::Segue *segueEntry = board ? board->segue(identifier) : nullptr;
    // Embed segues need a container widget and go through embed() instead.
    if (!segueEntry || segueEntry->kind == UIStoryboardSegue::Kind::embed) {
        uiProgrammingError(
            QStringLiteral("Receiver (%1) has no segue with identifier '%2'").arg(source->typeName(), identifier));
        return;
    }
    // Dismissing or popping may drop the last other reference to the source while this function
    // still runs in it.
    std::shared_ptr<UIViewController> keepSource = source->weak_from_this().lock();

    if (segueEntry->kind == UIStoryboardSegue::Kind::unwind) {
        UIViewController *target = UIStoryboard::unwindDestination(source, segueEntry->unwindAction, sender);
        if (!target) {
            // Without a target nothing is prepared or closed; the source stays as it is.
            qWarning().noquote() << "No controller answers the unwind action" << segueEntry->unwindAction << "from"
                                 << source->typeName();
            return;
        }
        std::shared_ptr<UIViewController> keepTarget = target->weak_from_this().lock();
        UIStoryboardSegue segue(identifier, UIStoryboardSegue::Kind::unwind, source, keepTarget, sender);
        source->prepare(segue);
        // The action runs before anything closes, so the target can still read results from the
        // source.
        target->invokeUnwindAction(segueEntry->unwindAction, segue);
        // Back to the target: close what is presented over its screen, then pop its stack to it.
        UIViewController *targetRoot = target->rootAncestor();
        // Read after the action, which may itself have changed what is presented.
        const bool dismissing = targetRoot->presentedViewController() != nullptr;
        if (dismissing)
            targetRoot->dismiss(segueEntry->animated);
        // Climbs from the target and makes each navigation or tab container on the way show the
        // branch that holds it. For target A at the bottom of a stack of A and B in an unselected
        // tab, the stack is popped to A first and then that tab is selected.
        for (UIViewController *child = target; child->parentViewController(); child = child->parentViewController()) {
            UIViewController *parent = child->parentViewController();
            if (auto *navigation = dynamic_cast<UINavigationController *>(parent)) {
                // The pop is not animated when a dismissal has just been started, so the two do
                // not animate together.
                if (navigation->topViewController().get() != child)
                    navigation->popToViewController(child, segueEntry->animated && !dismissing);
            } else if (auto *tabs = dynamic_cast<UITabBarController *>(parent)) {
                if (tabs->selectedViewController().get() != child)
                    tabs->setSelectedViewController(child->weak_from_this().lock());
            }
        }
        return;
    }

    // The segue's own factory takes precedence over the scene named as its destination.
    std::shared_ptr<UIViewController> destination = segueEntry->destinationFactory
                                                        ? segueEntry->destinationFactory()
                                                        : board->instantiateViewController(segueEntry->destination);
    if (!destination)
        return;
    // A controller from the segue's own factory may have no storyboard yet, and without one it
    // could not perform segues of its own.
    if (!destination->storyboard())
        destination->setStoryboard(board);
    if (segueEntry->presentationStyle)
        destination->setModalPresentationStyle(*segueEntry->presentationStyle);
    if (segueEntry->transitionStyle)
        destination->setModalTransitionStyle(*segueEntry->transitionStyle);
    deliverRouteInput(sender, *destination, identifier);
    UIStoryboardSegue segue(identifier, segueEntry->kind, source, destination, sender);
    source->prepare(segue);
    if (segueEntry->kind == UIStoryboardSegue::Kind::show) {
        // The source may be the navigation controller itself; otherwise the one around it is used.
        auto *navigation = dynamic_cast<UINavigationController *>(source);
        if (!navigation)
            navigation = source->navigationController();
        if (navigation) {
            navigation->pushViewController(destination, segueEntry->animated);
            return;
        }
    }
    // Reached by the other kinds and by a show segue without a navigation controller, which is
    // presented instead.
    source->present(destination, segueEntry->animated);
}

UIViewController::Ptr UIViewController::embed(const QString &identifier, QWidget *container, const std::any &sender)
{
    UIViewController *parent = this;
    auto board = storyboard();
    const UIStoryboard::Segue *segueEntry = board ? board->segue(identifier) : nullptr;
    // A null container is refused with the same error as a missing segue or one of another kind.
    if (!segueEntry || segueEntry->kind != UIStoryboardSegue::Kind::embed || !container) {
        uiProgrammingError(
            QStringLiteral("Receiver (%1) has no embed segue with identifier '%2'").arg(typeName(), identifier));
        return nullptr;
    }
    std::shared_ptr<UIViewController> child = segueEntry->destinationFactory
                                                  ? segueEntry->destinationFactory()
                                                  : board->instantiateViewController(segueEntry->destination);
    if (!child)
        return nullptr;
    if (!child->storyboard())
        child->setStoryboard(board);
    deliverRouteInput(sender, *child, identifier);
    UIStoryboardSegue segue(identifier, UIStoryboardSegue::Kind::embed, parent, child, sender);
    parent->prepare(segue);
    // The order matters: the child joins its parent before its view enters the container, and
    // didMove follows once the view is in place.
    parent->addChild(child);
    QLayout *layout = container->layout();
    // An existing layout is reused, so the child's view is added to whatever the container already
    // holds.
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(child->view());
    child->didMove(parent);
    // A parent already on screen will not appear again, so the child's appearance calls are made
    // here, at once and without animation.
    if (parent->isOnScreen()) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
    return child;
}

UIViewController *UIStoryboard::unwindDestination(UIViewController *source, const QString &action,
                                                  const std::any &sender)
{
    // Candidates: the screens the source covers, nearest first: lower entries of each navigation stack it is in,
    // its containers, then the screens of its presenters.
    std::vector<UIViewController *> candidates;
    UIViewController *node = source;
    // Each round climbs from one controller through its containers, then crosses to the presenter
    // of the topmost one. It ends at a root that nothing presented.
    while (node) {
        UIViewController *child = node;
        for (UIViewController *parent = node->parentViewController(); parent;
             child = parent, parent = parent->parentViewController()) {
            if (auto *navigation = dynamic_cast<UINavigationController *>(parent)) {
                const auto stack = navigation->viewControllers();
                // Entries above the child are passed over: from B in a stack of A, B and C, A is a
                // candidate and C is not.
                bool below = false;
                for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                    if (it->get() == child) {
                        below = true;
                        continue;
                    }
                    if (below)
                        collectShown(it->get(), candidates);
                }
            }
            // A container comes after the lower entries of its stack, so a screen is asked before
            // the container holding it.
            candidates.push_back(parent);
        }
        UIViewController *root = node->rootAncestor();
        UIViewController *presenter = root->presentingViewController();
        if (!presenter)
            break;
        // The next round starts from this presenter and may add some controllers twice; that does
        // no harm, as the first match is returned.
        collectShown(presenter, candidates);
        node = presenter;
    }
    for (UIViewController *candidate : candidates)
        if (candidate != source && candidate->canPerformUnwindSegueAction(action, source, sender))
            return candidate;
    return nullptr;
}

UIStoryboard::Builder::Builder(QString name)
    : board(std::make_shared<UIStoryboard>())
{
    board->storyboardName = std::move(name);
}

UIStoryboard::Builder &UIStoryboard::Builder::scene(const QString &identifier, Factory factory)
{
    // A later scene with the same identifier replaces the earlier one.
    board->scenes[identifier] = std::move(factory);
    return *this;
}

UIStoryboard::Builder &UIStoryboard::Builder::initial(const QString &identifier)
{
    board->initial = identifier;
    return *this;
}

UIStoryboard::Builder &UIStoryboard::Builder::relationship(const QString &container, const QStringList &children)
{
    board->relationships[container] = children;
    return *this;
}

UIStoryboard::Builder &UIStoryboard::Builder::segue(UIStoryboard::Segue segue)
{
    // Copied out first, because the segue itself is moved into the table.
    const QString id = segue.identifier;
    board->segues[id] = std::move(segue);
    return *this;
}

std::shared_ptr<UIStoryboard> UIStoryboard::Builder::build()
{
    // Checked here and not in segue(), so that segues may be declared before the scenes they lead
    // to. Unwind segues find their target at run time, and those with a factory need no scene.
    for (const auto &[id, segue] : board->segues)
        if (segue.kind != UIStoryboardSegue::Kind::unwind && !segue.destinationFactory
            && !board->scenes.count(segue.destination))
            uiProgrammingError(QStringLiteral("Storyboard (%1): segue '%2' leads to the unknown scene '%3'")
                                   .arg(board->storyboardName, id, segue.destination));
    // The builder keeps its own pointer to the same storyboard, so calls made on it after this
    // would still change the result.
    return board;
}
