/*
 * Shows one page at a time in a stage and replaces it through show(). Code gets there by
 * setViewControllers(); the user gets there by turn(), which asks the data source for the
 * neighbour and tells the delegate before and after. show() makes the new page current at once,
 * then leaves the placing, hiding and detaching to UITransition callbacks. Arrow keys and sideways
 * wheel events reach turn() through an event filter on the stage.
 */
#include "Platform/UI/UIPageViewController.h"

#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIFillView.h"
#include "Platform/UI/UIView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

void UIPageViewController::loadView()
{
    stage = new UIFillView;
    // Key events go to the widget with the focus, so the stage must accept it for the arrow keys
    // to arrive.
    stage->setFocusPolicy(Qt::StrongFocus);
    stage->installEventFilter(this);
    setView(stage);
    if (current) {
        QWidget *page = current->view();
        page->setParent(stage);
        page->show();
    }
}

std::vector<UIViewController *> UIPageViewController::childrenOnScreen() const
{
    if (current)
        return {current.get()};
    return {};
}

void UIPageViewController::setViewControllers(const std::vector<Ptr> &controllers, NavigationDirection direction,
                                              bool animated, std::function<void(bool)> completion)
{
    // An empty list keeps the current page and does not call the completion; of a longer list only
    // the first page is used.
    if (controllers.empty())
        return;
    show(controllers.front(), direction, animated, [completion]() {
        if (completion)
            completion(true);
    });
}

void UIPageViewController::show(const Ptr &page, NavigationDirection direction, bool animated,
                                std::function<void()> done)
{
    // Setting the page already shown counts as finished, so the caller still hears back.
    if (!page || page == current) {
        if (done)
            done();
        return;
    }
    Ptr previous = current;
    addChild(page);
    // Changed before the transition runs, so viewControllers() and a further turn already start
    // from the new page.
    current = page;
    if (!isViewLoaded()) {
        if (previous)
            previous->removeFromParent();
        if (done)
            done();
        return;
    }
    const bool live = isOnScreen();
    QPointer<UIFillView> container = stage;
    // A later turn may have brought the previous page back before this one ends.
    QPointer<UIPageViewController> self = this;
    auto shownAgain = [self, previous]() { return self && self->current == previous; };
    UITransition::run(
        live ? previous.get() : nullptr, live ? page.get() : nullptr, animated,
        direction == NavigationDirection::forward ? UITransition::Kind::push : UITransition::Kind::pop, stage,
        [page, container]() {
            if (!container)
                return;
            UIViewExt::placeArriving(page->view(), container);
        },
        [previous, shownAgain]() {
            // Turning from A to B and back to A before the first turn ends makes A current again,
            // so its view must stay.
            if (previous && !shownAgain())
                if (QWidget *view = previous->viewIfLoaded()) {
                    view->hide();
                    view->setParent(nullptr);
                }
        },
        [previous, page, done, shownAgain]() {
            if (previous && previous != page && !shownAgain())
                previous->removeFromParent();
            if (done)
                done();
        });
}

bool UIPageViewController::turn(NavigationDirection direction)
{
    if (!current || !dataSource)
        return false;
    Ptr next = direction == NavigationDirection::forward ? dataSource->viewControllerAfter(*this, *current)
                                                         : dataSource->viewControllerBefore(*this, *current);
    if (!next)
        return false;
    if (pageDelegate)
        pageDelegate->willTransitionTo(*this, {next});
    // Taken before show(), which replaces the current page, so the delegate gets the page that was
    // left.
    std::vector<Ptr> previous = viewControllers();
    // The turn may end after this controller has closed; its delegate is told only while it is there.
    show(next, direction, true, Platform::guarded(weak_from_this(), [this, previous]() {
             if (pageDelegate)
                 pageDelegate->didFinishAnimating(*this, true, previous, true);
         }));
    return true;
}

bool UIPageViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == stage) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // The key is consumed even when turn() finds no page, so it does not travel on from
            // the last page.
            if (key->key() == Qt::Key_Right)
                return turn(NavigationDirection::forward) || true;
            if (key->key() == Qt::Key_Left)
                return turn(NavigationDirection::reverse) || true;
            break;
        }
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // The limit applies to each event alone: -120 or less turns forward, 120 or more turns
            // back, and a value between, such as 60, goes to the base class.
            if (wheel->angleDelta().x() <= -120)
                return turn(NavigationDirection::forward) || true;
            if (wheel->angleDelta().x() >= 120)
                return turn(NavigationDirection::reverse) || true;
            break;
        }
        default:
            break;
        }
    }
    return UIViewController::eventFilter(watched, event);
}
