/*
 * Runs the settings flow as a presented navigation stack and declares how its screens connect. The
 * feature calls present the storyboard with an optional service, which is handed to the settings
 * screen before it appears. A logout notification leads to close(), which dismisses the flow and,
 * for the screen's own logout, tells the feed afterwards. prepareForOwnLogout() therefore has to
 * run before the logout is announced, since close() reads that flag only once.
 */
#include "Talvik/Settings/SettingsStoryboard.h"

#include "Core/Module/Notification/NotificationName.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/Presentation/FlowDoneButton.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Settings/BillingAccountViewController.h"
#include "Talvik/Settings/Dashboard/DashboardViewController.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Feedback/FeedbackSubmittedViewController.h"
#include "Talvik/Settings/Integration/IntegrationViewController.h"
#include "Talvik/Settings/SettingsTableViewController.h"

void SettingsNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    // The flow belongs to the session: whatever ends it closes the flow too.
    registerFor(NotificationNameExt::logout(), [this] { close(); });
}

void SettingsNavigationController::viewWillPresent(const std::optional<IntegrationService> &service)
{
    auto settings = std::dynamic_pointer_cast<SettingsTableViewController>(topViewController());
    if (!settings)
        return;
    // Only stored here; the settings screen opens the service in its viewDidAppear, when it can
    // push another screen.
    settings->integration = service;
    addFlowDoneButton(*this, *settings, [this] { onTapDone(); });
}

void SettingsNavigationController::onTapDone()
{
    dismiss(true);
}

void SettingsNavigationController::close()
{
    // A further logout announcement during the dismissal stops here, so the feed is told at most
    // once. The flag is not set back: a closed flow is not used again.
    if (closing)
        return;
    closing = true;
    // With the flow gone the feed opens the login; while the flow was up above it, it could not.
    const bool tellFeed = ownLogout;
    // Without a presenter the controller dismisses itself. The completion carries a copy of the
    // flag, so it needs nothing from this controller once the flow has gone.
    UIViewController *presenter = presentingViewController();
    (presenter ? presenter : this)->dismiss(true, [tellFeed] {
        if (tellFeed)
            NotificationCenterExt::post(NotificationNameExt::logoutFromModal());
    });
}

std::shared_ptr<UIStoryboard> SettingsStoryboard::makeStoryboard()
{
    // The thanks screen has two ways back, told apart by the unwind name. The name leading to the
    // settings must equal the one registered in SettingsTableViewController's constructor.
    return UIStoryboard::Builder(name())
        .scene<SettingsNavigationController>()
        .scene<SettingsTableViewController>()
        .scene<BillingAccountViewController>()
        .scene<IntegrationViewController>()
        .scene<FeedbackFormViewController>()
        .scene<FeedbackSubmittedViewController>()
        .root<SettingsNavigationController, SettingsTableViewController>()
        .initial<SettingsNavigationController>()
        .show<SettingsTableViewController, BillingAccountViewController>()
        .show<SettingsTableViewController, IntegrationViewController>()
        .show<SettingsTableViewController, FeedbackFormViewController>()
        .show<FeedbackFormViewController, FeedbackSubmittedViewController>()
        // The form opens from the settings screen and, made by this storyboard, from the feed's survey card.
        .unwind<FeedbackSubmittedViewController, SettingsTableViewController>(
            QStringLiteral("unwindToSettingsTableViewController"))
        .unwind<FeedbackSubmittedViewController, FeedTableViewController>(QStringLiteral("unwindToFeedViewController"))
        .build();
}

void SettingsFeatureImpl::openSettings()
{
    // Without a service the flow stays on the settings screen.
    SettingsStoryboard::present(std::nullopt);
}

void SettingsFeatureImpl::openIntegration(IntegrationService service)
{
    SettingsStoryboard::present(service);
}

std::shared_ptr<UIBarButtonItem> SettingsFeatureImpl::makeAdminBarButtonItem(std::function<void()> onTap)
{
    return DashboardViewController::makeBarButtonItem(std::move(onTap));
}

void SettingsFeatureImpl::openAdminTools(const AccountRef &account)
{
    DashboardStoryboard::present(account);
}
