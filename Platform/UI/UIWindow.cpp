#include "Platform/UI/UIWindow.h"

#include "Platform/UI/UILayer.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScreenFit.h"
#include "Platform/UI/UIViewController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

std::vector<UIWindow *> &allWindows()
{
    static std::vector<UIWindow *> windows;
    return windows;
}

quint64 nextOrder = 1;

// Keeps the root view and the presented views filling the window as it changes size.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(QWidget *parent, UIWindow *owner = nullptr)
        : QWidget(parent)
        , owner(owner)
    {
    }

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
        event->ignore();
        // Hidden the way the program hides it, so the controllers in it disappear.
        if (owner)
            owner->setHidden(true);
    }
    void childEvent(QChildEvent *event) override
    {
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
    followsScreen = frame == UIScreen::main().bounds();
    allWindows().push_back(this);
}

UIWindow::UIWindow(const Desktop &desktopWindow)
    : desktop(true)
{
    host = new WindowWidget(nullptr, this);
    host->setWindowFlag(Qt::Window);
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
    view->lower();
    view->show();
}

UIWindow *UIWindow::windowWithRoot(const UIViewController *controller)
{
    if (!controller)
        return nullptr;
    for (UIWindow *window : allWindows())
        if (window->root.get() == controller)
            return window;
    return nullptr;
}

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
            chain.erase(chain.begin(), chain.begin() + long(i));
            break;
        }
    return chain;
}

} // namespace

// A window opens with none of its controls focused, as a screen arrives in one (see UITransition): on activation the
// first control in line would take the focus (and show its focus ring, or open a field's wheel).
void UIWindow::focusRootIfNothingIs()
{
    QWidget *view = root ? root->viewIfLoaded() : nullptr;
    if (host && view && host->isAncestorOf(view) && !host->window()->focusWidget())
        view->setFocus(Qt::OtherFocusReason);
}

void UIWindow::makeKeyAndVisible()
{
    order = nextOrder++;
    focusRootIfNothingIs();
    if (desktop) {
        if (host && !held) {
            host->show();
            host->raise();
            host->activateWindow();
        }
    } else {
        UIScreen::main().attach(shared_from_this());
    }
    if (!hiddenFlag)
        return;
    hiddenFlag = false;
    // The desktop window of the screen shows with the first window shown in it.
    if (QWidget *screen = UIScreen::main().widget(); !desktop && screen->isHidden())
        screen->show();
    if (host && !held)
        host->show();
    layoutRoot();
    if (root)
        for (UIViewController *controller : shownChain(root.get())) {
            controller->beginAppearanceTransition(true, false);
            controller->endAppearanceTransition();
        }
}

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
    if (hiddenFlag || !host)
        return;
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
    hiddenFlag = true;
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
