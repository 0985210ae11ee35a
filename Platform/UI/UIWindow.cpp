/*
 * Gives each window a host widget, either inside the screen's widget or as a desktop window of its
 * own, and drives the appearance callbacks of the controllers shown in it. Showing goes through
 * makeKeyAndVisible() and hiding through setHidden(), which keep the hidden flag, the host, the
 * screen and the controllers in step. A desktop window can also be held back, which delays its
 * host but not its controllers' callbacks, and is placed clear of the program's other windows
 * before its first show. A list of all live windows serves the lookups.
 */
#include "Platform/UI/UIWindow.h"

#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Holds plain pointers without owning them: the constructors add each window and the destructor
// takes it out.
std::vector<UIWindow *> &allWindows()
{
    static std::vector<UIWindow *> windows;
    return windows;
}

// Handed out on each makeKeyAndVisible(), also for a window already visible, so a higher number
// means made key more recently.
quint64 nextOrder = 1;

// Keeps the root view and the presented views filling the window as it changes size.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(QWidget *parent, UIWindow *owner = nullptr)
        : QWidget(parent)
        , owner(owner)
    {
    }

    // Set for desktop windows alone; hosts inside the screen leave it null.
    UIWindow *owner;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QObject *child : children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && widget->property("uiFillsWindow").toBool())
                widget->setGeometry(rect());
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (owner && owner->shouldClose && !owner->shouldClose()) {
            event->ignore();
            return;
        }
        // Ignored even when closing is allowed, because setHidden() hides the host itself after
        // the controllers' callbacks.
        event->ignore();
        // Hidden the way the program hides it, so the controllers in it disappear.
        if (owner)
            owner->setHidden(true);
    }
    void childEvent(QChildEvent *event) override
    {
        // Marks a child widget for resizeEvent() as it arrives. The mark does not size it yet, so
        // whoever adds a view sets its first geometry, as layoutRoot() does.
        QWidget::childEvent(event);
        if (event->added())
            if (auto *widget = qobject_cast<QWidget *>(event->child()))
                widget->setProperty("uiFillsWindow", true);
    }
};

} // namespace

UIWindow::UIWindow()
    : UIWindow(UIScreen::main().bounds())
{
}

UIWindow::UIWindow(const QRect &frame)
{
    host = new WindowWidget(UIScreen::main().widget());
    host->setGeometry(frame);
    host->hide();
    // A window created with exactly the screen's bounds counts as following the screen; setFrame()
    // decides this anew.
    followsScreen = frame == UIScreen::main().bounds();
    allWindows().push_back(this);
}

UIWindow::UIWindow(const Desktop &desktopWindow)
    : desktop(true)
{
    host = new WindowWidget(nullptr, this);
    host->setWindowFlag(Qt::Window);
    // The host has to survive a close, since the same window may be shown again.
    host->setAttribute(Qt::WA_DeleteOnClose, false);
    host->setWindowTitle(desktopWindow.title);
    host->resize(UIScreenFit::fittedToDesktop(desktopWindow.size.isValid() ? desktopWindow.size
                                                                           : UIScreen::main().bounds().size()));
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, Qt::black);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    host->hide();
    followsScreen = false;
    allWindows().push_back(this);
}

UIWindow::~UIWindow()
{
    auto &windows = allWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    UIScreen::main().detach(this);
    // Widgets must not be touched once the application object is gone.
    if (host && QCoreApplication::instance()) {
        host->hide();
        // Views belong to their controllers: a controller that outlives this window keeps its views (a reply on its
        // way may still reach them), and they go when it goes. The presented ones first, as they may lie on the
        // views below them.
        std::vector<QWidget *> views;
        for (auto at = root; at; at = at->presentedViewController())
            if (QWidget *view = at->viewIfLoaded(); view && host->isAncestorOf(view))
                views.push_back(view);
        for (auto view = views.rbegin(); view != views.rend(); ++view) {
            (*view)->hide();
            (*view)->setParent(nullptr);
        }
        // Deferred, so that an event handler of the host that led here can still finish.
        host->deleteLater();
    }
}

QWidget *UIWindow::widget() const
{
    return host;
}

QRect UIWindow::frame() const
{
    return host ? host->geometry() : QRect();
}

void UIWindow::setFrame(const QRect &frame)
{
    followsScreen = !desktop && frame == UIScreen::main().bounds();
    if (host)
        host->setGeometry(frame);
}

void UIWindow::setWindowLevel(double value)
{
    level = value;
    UIScreen::main().restack();
}

void UIWindow::setCornerRadius(double value, bool clipToBounds)
{
    if (!host)
        return;
    UILayer *layer = UILayer::of(host);
    layer->setCornerRadius(value);
    layer->setMasksToBounds(clipToBounds);
}

double UIWindow::cornerRadius() const
{
    const UILayer *layer = UILayer::find(host);
    return layer ? layer->cornerRadius() : 0;
}

bool UIWindow::clipsToBounds() const
{
    const UILayer *layer = UILayer::find(host);
    return layer && layer->masksToBounds();
}

// The old root gets its disappearance callbacks while its view is still in the host, and only then
// is the view taken out. The new root's view is loaded and placed even when the window is hidden,
// so viewDidLoad may run long before viewWillAppear, which then waits for makeKeyAndVisible().
void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    if (root == controller)
        return;
    std::shared_ptr<UIViewController> old = root;
    const bool visible = !hiddenFlag;
    if (old && visible && old->isOnScreen()) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    if (old && old->viewIfLoaded() && old->viewIfLoaded()->parentWidget() == host) {
        old->viewIfLoaded()->hide();
        old->viewIfLoaded()->setParent(nullptr);
    }
    root = std::move(controller);
    if (!root)
        return;
    layoutRoot();
    if (visible) {
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
}

void UIWindow::layoutRoot()
{
    if (!root || !host)
        return;
    QWidget *view = root->view();
    if (view->parentWidget() != host)
        view->setParent(host);
    view->setGeometry(host->rect());
    // Puts the root view at the bottom, so views presented in the same host stay above it. The
    // show() is needed because setParent() hides a widget.
    view->lower();
    view->show();
}

UIWindow *UIWindow::windowWithRoot(const UIViewController *controller)
{
    // Compares roots alone: a child or presented controller gives null here.
    if (!controller)
        return nullptr;
    for (UIWindow *window : allWindows())
        if (window->root.get() == controller)
            return window;
    return nullptr;
}

// Lists desktop windows from the one made key longest ago to the latest, hidden ones included. A
// window that no shared pointer owns, or that is being destroyed, fails the lock and is left out.
std::vector<std::shared_ptr<UIWindow>> UIWindow::desktopWindows()
{
    std::vector<std::shared_ptr<UIWindow>> found;
    for (UIWindow *window : allWindows())
        if (window->desktop)
            if (auto owned = window->weak_from_this().lock())
                found.push_back(std::move(owned));
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a->order < b->order; });
    return found;
}

namespace {

// The controllers on screen in a window: the root and, over it, each presented controller.
std::vector<UIViewController *> shownChain(UIViewController *root)
{
    std::vector<UIViewController *> chain;
    for (UIViewController *p = root; p; p = p->presentedViewController().get())
        chain.push_back(p);
    // Below a full-screen presentation nothing else shows.
    for (size_t i = chain.size(); i-- > 1;)
        if (chain[i]->effectivePresentationStyle() == UIModalPresentationStyle::fullScreen) {
            // Searches from the top down. If A presents B full screen and B presents C over full
            // screen, the chain A, B, C is cut at B and leaves B, C. The root's own style is not
            // asked, as the loop ends at index 1.
            chain.erase(chain.begin(), chain.begin() + long(i));
            break;
        }
    return chain;
}

} // namespace

const char *UIWindow::coverableAreaProperty()
{
    return "uiCoverableArea";
}

QRect UIWindow::coverableArea() const
{
    // An area that was not set reads as an empty rectangle.
    return host ? host->property(coverableAreaProperty()).toRect() : QRect();
}

void UIWindow::setCoverableArea(const QRect &area)
{
    if (host && coverableArea() != area)
        host->setProperty(coverableAreaProperty(), area);
}

QRect UIWindow::frameOnDesktop(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    // Equal frame and geometry on a window that is not frameless means that its border is not
    // known yet. It is then borrowed from another visible window that has one, else taken as 40
    // high: 400x300 becomes 400x340.
    if (frame != window->geometry() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return frame;
    QSize border(0, 40);
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->frameGeometry() != other->geometry()) {
            border = other->frameGeometry().size() - other->geometry().size();
            break;
        }
    return {frame.topLeft(), frame.size() + border};
}

// Works in frame sizes, borders included, in three stages: the whole size at the first place that
// covers nothing, then a reduced size in the strip beside the windows that allows the largest one,
// then the whole size where it covers least. The order of the candidates is therefore the order of
// preference.
QRect UIWindow::placedClearOf(const QRect &area, const QSize &frame, const QSize &minimum, const QList<QRect> &others)
{
    const auto within = [&](const QPoint &wanted, const QSize &size) {
        return UIWindowPlacement::within(area, wanted, size);
    };
    const auto covered = [&](const QRect &at) { return UIWindowPlacement::covered(at, others); };
    // Beside each window, level with it (right, left, below, above), then in the corners.
    const auto places = [&](const QSize &size) {
        QList<QRect> out;
        // QRect::right() and bottom() are the last pixel inside, hence the + 1: a window at x 100
        // and 400 wide ends at 499, so its neighbour starts at 500.
        for (const QRect &other : others)
            out << within(QPoint(other.right() + 1, other.top()), size)
                << within(QPoint(other.left() - size.width(), other.top()), size)
                << within(QPoint(other.left(), other.bottom() + 1), size)
                << within(QPoint(other.left(), other.top() - size.height()), size);
        out << within(area.topLeft(), size) << within(area.topRight(), size) << within(area.bottomLeft(), size)
            << within(area.bottomRight(), size);
        return out;
    };
    const QSize whole = frame.boundedTo(area.size());
    for (const QRect &at : places(whole))
        if (covered(at) == 0)
            return at;

    // Smaller, in the largest room beside the windows, as long as it stays usable.
    QRect used;
    for (const QRect &other : others)
        used |= other.intersected(area);
    // The strips right, left, below and above the box around all the windows, each with its wanted
    // corner. In an area of 1000x800, with windows over x 0 to 599 and y 100 to 499, the right
    // strip is 400x800 and its corner is (600, 100).
    const struct {
        QRect room;
        QPoint level;
    } rooms[] = {
        {QRect(QPoint(used.right() + 1, area.top()), area.bottomRight()), QPoint(used.right() + 1, used.top())},
        {QRect(area.topLeft(), QPoint(used.left() - 1, area.bottom())), QPoint(area.left(), used.top())},
        {QRect(QPoint(area.left(), used.bottom() + 1), area.bottomRight()), QPoint(used.left(), used.bottom() + 1)},
        {QRect(area.topLeft(), QPoint(area.right(), used.top() - 1)), QPoint(used.left(), area.top())},
    };
    std::optional<QRect> best;
    for (const auto &[room, level] : rooms) {
        if (used.isEmpty() || room.width() < minimum.width() || room.height() < minimum.height())
            continue;
        // The strip is at least the minimum, so growing to the minimum still fits it. A 600x500
        // frame in a 400x800 strip becomes 400x500.
        const QSize size = whole.boundedTo(room.size()).expandedTo(minimum);
        // Against the windows it makes room for.
        QPoint at = level;
        // True for the left strip alone: the window moves up against the others. With the strip
        // ending at 299 and a width of 250 it starts at 50. The next test does the same for the
        // strip above.
        if (room.right() < used.left())
            at.setX(room.right() - size.width() + 1);
        if (room.bottom() < used.top())
            at.setY(room.bottom() - size.height() + 1);
        const QRect placed = UIWindowPlacement::within(room, at, size);
        // Multiplied in 64 bits so the area cannot overflow. On a tie the earlier strip stays.
        if (!best || qint64(size.width()) * size.height() > qint64(best->width()) * best->height())
            best = placed;
    }
    if (best)
        return *best;

    // No room beside them: whole, where it covers least of them.
    const QList<QRect> all = places(whole);
    // The four corners are in the list whatever `others` holds, so there is an element to point
    // at.
    return *std::min_element(all.begin(), all.end(),
                             [&](const QRect &a, const QRect &b) { return covered(a) < covered(b); });
}

void UIWindow::placeBeforeFirstShow()
{
    if (!desktop || !host || placed)
        return;
    // Set before the checks below, so there is one attempt per window, even if that one finds
    // nothing to avoid.
    placed = true;
    // Placed by the program already (a test, a window made again): kept.
    if (host->testAttribute(Qt::WA_Moved))
        return;
    QWidget *main = UIScreen::main().widget();
    const QScreen *screen = (main && main->isVisible() ? main : host.data())->screen();
    if (!screen)
        return;
    // The program's windows up already; a window kept on top of the others places itself.
    QList<QRect> others;
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window != host && window->isVisible() && !window->isMinimized()
            && UIWindowPlacement::isProgramWindow(window) && !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            others << frameOnDesktop(window);
    if (others.isEmpty())
        return;
    const QRect frame = frameOnDesktop(host);
    const QSize border = frame.size() - host->size();
    // The minimum gets the border added, since placedClearOf() compares whole frames.
    const QRect at = placedClearOf(screen->availableGeometry(), frame.size(),
                                   UIScreenFit::minimumSize().expandedTo(host->minimumSize()) + border, others);
    // resize() takes the size without the border, while move() takes the corner of the frame. A
    // frame cut from 400x340 to 300x340 with a border of 40 in height resizes the host to 300x300.
    if (at.size() != frame.size())
        host->resize(at.size() - border);
    host->move(at.topLeft());
}

// A window opens with none of its controls focused, as a screen arrives in one (see UITransition): on activation the
// first control in line would take the focus (and show its focus ring, or open a field's wheel).
void UIWindow::focusRootIfNothingIs()
{
    QWidget *view = root ? root->viewIfLoaded() : nullptr;
    // Asks the whole desktop window, so for a window inside the screen a focus held elsewhere on
    // that screen is kept.
    if (host && view && host->isAncestorOf(view) && !host->window()->focusWidget())
        view->setFocus(Qt::OtherFocusReason);
}

// For a window already visible this renews its order and brings it forward, then stops at the
// hidden check. Past that check the controllers get their appearance callbacks, also while the
// host is held back.
void UIWindow::makeKeyAndVisible()
{
    order = nextOrder++;
    focusRootIfNothingIs();
    if (desktop) {
        if (host && !held) {
            placeBeforeFirstShow();
            host->show();
            host->raise();
            host->activateWindow();
        }
    } else {
        // Needs the window to be owned by a shared pointer; shared_from_this() throws otherwise.
        UIScreen::main().attach(shared_from_this());
    }
    if (!hiddenFlag)
        return;
    hiddenFlag = false;
    // The desktop window of the screen shows with the first window shown in it.
    if (QWidget *screen = UIScreen::main().widget(); !desktop && screen->isHidden())
        screen->show();
    if (host && !held) {
        placeBeforeFirstShow();
        host->show();
    }
    layoutRoot();
    if (root)
        for (UIViewController *controller : shownChain(root.get())) {
            controller->beginAppearanceTransition(true, false);
            controller->endAppearanceTransition();
        }
}

// Has an effect only before the host shows. The time is an upper limit: releaseDesktopWindow() may
// end the hold sooner, and the weak pointer lets the window go while the timer runs.
void UIWindow::holdDesktopWindow(std::chrono::milliseconds atMost)
{
    if (!desktop || !host || !host->isHidden())
        return;
    held = true;
    QTimer::singleShot(atMost, host, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->releaseDesktopWindow();
    });
}

void UIWindow::releaseDesktopWindow()
{
    if (!held)
        return;
    held = false;
    // A window not made visible, or hidden again during the hold, stays hidden; with the hold
    // gone, the next makeKeyAndVisible() shows the host itself.
    if (hiddenFlag || !host)
        return;
    placeBeforeFirstShow();
    host->show();
    host->raise();
    host->activateWindow();
}

void UIWindow::setHidden(bool hidden)
{
    if (hidden == hiddenFlag)
        return;
    if (!hidden) {
        makeKeyAndVisible();
        return;
    }
    // Set before the callbacks, so that hiding again from within one returns at once and a root
    // set there gets no appearance callbacks.
    hiddenFlag = true;
    // The callbacks or the detach may drop the last outside reference to this window; this one
    // keeps it alive to the end of the call. `keepRoot` does the same for a root replaced in a
    // callback.
    std::shared_ptr<UIWindow> keep = weak_from_this().lock();
    if (root) {
        std::shared_ptr<UIViewController> keepRoot = root;
        for (UIViewController *controller : shownChain(root.get())) {
            controller->beginAppearanceTransition(false, false);
            controller->endAppearanceTransition();
        }
    }
    if (host)
        host->hide();
    UIScreen::main().detach(this);
}
