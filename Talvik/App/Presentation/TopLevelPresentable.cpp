/*
 * Shows controllers in windows of their own and ties each window's life to a controller. Both ways
 * of presenting create a window, attach it to `self`, give it an empty root with a hook, and make
 * it visible last. The root's appearance then fires the hook, which presents the controller.
 * Closing goes through `destroySafeWindow`, called here when an alert disappears or a desktop
 * window's controller has been dismissed.
 */
#include "Talvik/App/Presentation/TopLevelPresentable.h"

#include "Core/UI/Generic/View/UIViewControllerExt.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIVisualEffectView.h"
#include "Platform/UI/UIWindow.h"
#include "Talvik/App/Presentation/HookableViewController.h"

#include <QLabel>

namespace {

const QString safeWindowKey = QStringLiteral("safeWindow");

// The platform's regular blur: what lies under the window, blurred and lightened.
QPixmap blurredBackdrop(const QRect &frame)
{
    return UIVisualEffectView::blurred(UIScreen::main().widget()->grab(frame), QColor(255, 255, 255, 110));
}

// Gives the window an empty root that presents the controller over the whole window once the window shows.
std::shared_ptr<HookableViewController> presentOnceShown(const std::shared_ptr<UIWindow> &window,
                                                         const UIViewController::Ptr &controller, bool animated,
                                                         std::function<void()> completion)
{
    // The hook sits in the root, which belongs to the window, which `self` holds as an attachment.
    // Strong captures would close that ring and keep all of them alive for as long as the hook had
    // not run.
    std::weak_ptr<UIWindow> weakWindow = window;
    std::weak_ptr<UIViewController> weakController = controller;
    auto root = std::make_shared<HookableViewController>();
    root->onViewDidAppear = [weakWindow, weakController, animated, completion = std::move(completion)]() {
        auto window = weakWindow.lock();
        auto controller = weakController.lock();
        // If either has gone before the root appears, nothing is presented and `completion` is not
        // called.
        if (!window || !controller)
            return;
        controller->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
        if (auto rootController = window->rootViewController())
            rootController->present(controller, animated, completion);
    };
    window->setRootViewController(root);
    return root;
}

} // namespace

namespace TopLevelPresentable {

void present(const UIViewController::Ptr &self, bool animated, bool blurred, std::optional<QRect> frame,
             std::optional<double> cornerRadius, std::function<void()> completion)
{
    // Here one controller plays both parts: it owns the window and is the screen shown in it.
    present(self, self, animated, blurred, frame, cornerRadius, std::move(completion));
}

void present(const UIViewController::Ptr &self, const UIViewController::Ptr &controller, bool animated, bool blurred,
             std::optional<QRect> frame, std::optional<double> cornerRadius, std::function<void()> completion)
{
    // With either one null no window is made, and `completion` does not run.
    if (!self || !controller)
        return;
    const QRect bounds = frame.value_or(UIScreen::main().bounds());
    // The picture is taken before the new window exists, so it holds only what was on the screen
    // until then.
    QPixmap backdrop = blurred ? blurredBackdrop(bounds) : QPixmap();
    auto window = std::make_shared<UIWindow>(bounds);
    window->setCornerRadius(defaultCornerRadius, false);
    // The attachment keeps the window alive once the local pointer goes out of scope. It also
    // takes the place of any window attached to `self` earlier.
    setSafeWindow(*self, window);

    // A phone-sized screen shows no popovers, so an action sheet needs no anchor.
    auto root = presentOnceShown(window, controller, animated, std::move(completion));
    // A given radius replaces the default set above: with 12 the window ends at 12, and with none
    // it stays at 50.
    if (cornerRadius)
        window->setCornerRadius(*cornerRadius, true);
    window->setWindowLevel(UIWindow::levelStatusBar - 1);
    // Alerts give their window back as soon as they are gone.
    if (dynamic_cast<UIAlertController *>(controller.get()))
        QObject::connect(controller.get(), &UIViewController::didDisappear, controller.get(),
                         [weak = std::weak_ptr<UIViewController>(self)]() {
                             // The window hangs on `self`, which may be another object than the
                             // alert, so the owner is looked up weakly and may already be gone.
                             if (auto owner = weak.lock())
                                 destroySafeWindow(*owner);
                         });
    if (blurred) {
        // The label fills the root's view and is lowered beneath its other children, so the blur
        // serves as a background. The view is its parent and deletes it.
        auto *blur = new QLabel(root->view());
        blur->setPixmap(backdrop);
        blur->setGeometry(root->view()->rect());
        blur->lower();
        blur->show();
    }
    // Showing comes last because it leads to the root's appearance, and the hook, the corners and
    // the backdrop have to be ready by then.
    window->makeKeyAndVisible();
}

void presentInDesktopWindow(const UIViewController::Ptr &self, const QSize &size, const QString &title, bool animated,
                            std::function<void()> completion, std::optional<std::chrono::milliseconds> heldAtMost)
{
    if (!self)
        return;
    auto window = std::make_shared<UIWindow>(UIWindow::Desktop{size, title});
    // The hold is set before the window is made visible below, so the window does not reach the
    // desktop first.
    if (heldAtMost)
        window->holdDesktopWindow(*heldAtMost);
    setSafeWindow(*self, window);
    presentOnceShown(window, self, animated, std::move(completion));
    std::weak_ptr<UIViewController> weakSelf = self;
    // Once dismissed, nothing is left to show: the window goes with it.
    QObject::connect(self.get(), &UIViewController::didDisappear, self.get(), [weakSelf]() {
        // Disappearing alone does not end the window. It goes only when the controller has no
        // presenter left and is not in the middle of being presented.
        auto owner = weakSelf.lock();
        if (owner && !owner->presentingViewController() && !owner->isBeingPresented())
            destroySafeWindow(*owner);
    });
    window->makeKeyAndVisible();
}

void setSafeWindow(UIViewController &self, std::shared_ptr<UIWindow> window)
{
    // A null window stores an empty value under the key, which `safeWindow` then reads back as
    // null.
    if (window)
        self.setAssociatedObject(safeWindowKey, std::move(window));
    else
        self.setAssociatedObject(safeWindowKey, {});
}

std::shared_ptr<UIWindow> safeWindow(const UIViewController &self)
{
    return UIViewControllerExt::associatedObject<std::shared_ptr<UIWindow>>(self, safeWindowKey).value_or(nullptr);
}

void destroySafeWindow(UIViewController &self)
{
    // The window is hidden while this pointer still holds it, before the attachment is dropped.
    // Without a window, only the attachments are cleared.
    if (auto window = safeWindow(self))
        window->setHidden(true);
    setSafeWindow(self, nullptr);
    self.removeAssociatedObjects();
}

} // namespace TopLevelPresentable
