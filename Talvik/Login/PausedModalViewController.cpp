/*
 * Shows the card that fits the paused plan and decides when it goes away. viewDidLoad picks the
 * card and registers two handlers: one dismisses the controller when the stored pause flag has
 * been cleared, the other closes it for a logout. The logout button comes back through the
 * LogoutDelegate interface and asks for confirmation first. Both ways a logout can arrive end in
 * closeForLogout, which lets just the first through.
 */
#include "Talvik/Login/PausedModalViewController.h"

#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UITextField.h"
#include "Talvik/App/Alert/LogoutConfirmation.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/Delegate/AppDelegate.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"

void PausedModalViewController::viewDidLoad()
{
    ModalViewController::viewDidLoad();
    // With no plan stored the default code is used, which leads to the standard card.
    pausedViewPicker(Defaults::pausedPlan().value_or(defaultPlanCode));
}

void PausedModalViewController::pausedViewPicker(const QString &plancode)
{
    PausedView *card = plancode == retailPlancode ? PausedRetailView::root() : PausedView::root();
    // The card holds this as a weak pointer, so controller and card do not keep each other alive.
    card->logoutDelegate = std::dynamic_pointer_cast<LogoutDelegate>(shared_from_this());
    setContent(card);
    std::weak_ptr<UIViewController> weak = shared_from_this();
    registerFor(NotificationNameExt::servicePausedUpdated(), [weak] {
        if (auto self = std::static_pointer_cast<PausedModalViewController>(weak.lock()))
            self->dismissIfLifted();
    });
    // The card belongs to the session: a logout, its own or after a refused session, takes it away.
    registerFor(NotificationNameExt::logout(), [weak] {
        if (auto self = std::static_pointer_cast<PausedModalViewController>(weak.lock()))
            self->closeForLogout();
    });
}

void PausedModalViewController::viewDidDisappear(bool animated)
{
    ModalViewController::viewDidDisappear(animated);
    unregisterFrom(NotificationNameExt::servicePausedUpdated());
    unregisterFrom(NotificationNameExt::logout());
}

void PausedModalViewController::closeForLogout()
{
    // One logout can arrive twice, by the notification and by the completion of User::logout. The
    // flag is not reset, so the second arrival neither dismisses nor posts again.
    if (closingForLogout)
        return;
    closingForLogout = true;
    // Once the card is gone the feed opens the login; while the card was up it could not. Through the presenter,
    // so that the logout question, if open, goes with the card.
    UIViewController *presenter = presentingViewController();
    (presenter ? presenter : this)->dismiss(true, [] {
        // Posted from the completion of the dismissal, not beside it, so listeners hear of it
        // after the card has gone.
        NotificationCenterExt::post(NotificationNameExt::logoutFromModal());
    });
}

void PausedModalViewController::dismissIfLifted()
{
    // The notification says that the pause state was updated, not that the pause is over, so the
    // stored flag decides.
    if (!Defaults::pausedSubscription())
        dismiss(true);
}

void PausedModalViewController::performAction()
{
    const QDateTime now = Platform::DateFormatEnvironment::now();
    // date starts as the creation time, so clicks in the first two seconds are ignored too. A
    // click 1500 ms after the last accepted one is dropped, as is one at exactly 2000 ms; at 2001
    // ms it passes and restarts the wait.
    if (date >= now.addMSecs(-2000))
        return;
    date = now;
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->registerDevice(true);
}

void PausedModalViewController::handleLogout()
{
    present(makeLogoutConfirmation(), true);
}

std::shared_ptr<UIAlertController> PausedModalViewController::makeLogoutConfirmation()
{
    std::weak_ptr<UIViewController> weak = shared_from_this();
    return LogoutConfirmation::make([weak] {
        // The question may outlive the controller; then nothing is logged and no logout starts
        // from here.
        auto self = std::static_pointer_cast<PausedModalViewController>(weak.lock());
        if (!self)
            return;
        log(AnalyticsEvent::logout());
        // The card stays over the window until the account has ended.
        User::logout([weak] {
            if (auto self = std::static_pointer_cast<PausedModalViewController>(weak.lock()))
                self->closeForLogout();
        });
    });
}
