/*
 * Shows the settings table and turns its taps and switch flips into requests, segues and alerts.
 * Row counts, cell building and selection each derive the layout from the same settings and
 * billing contact, so a change to one needs the same change in the others. `prefs` and
 * `integrationStatus` hold the state and are refreshed whenever the screen appears. Answers do not
 * reload the table: they update the cells on screen, and cells built later read the same state. A
 * flipped switch stays disabled until its answer comes.
 */
#include "Talvik/Settings/SettingsTableViewController.h"

#include "Core/Localization/Categories/Notification.h"
#include "Core/Localization/Categories/Settings.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UISwitch.h"
#include "Shared/BuildConfig.h"
#include "Talvik/App/Alert/LogoutConfirmation.h"
#include "Talvik/App/Compose/ComposeController.h"
#include "Talvik/App/Table/TableViewTitle.h"
#include "Talvik/Notifications/NotificationPreferenceCell.h"
#include "Talvik/Settings/BillingAccountViewController.h"
#include "Talvik/Settings/Feedback/FeedbackFormViewController.h"
#include "Talvik/Settings/Integration/IntegrationViewController.h"
#include "Talvik/Settings/SettingsCells.h"
#include "Talvik/Settings/SettingsStoryboard.h"
#include "Talvik/Videochat/Screens/VideochatFeedbackCell.h"

namespace {

// Relays a preference cell's change to the screen without the cell keeping the screen alive.
class PreferenceRelay : public NotificationPreferenceCellDelegate {
public:
    explicit PreferenceRelay(std::function<void(NotificationType::Push, bool)> changed)
        : changed(std::move(changed))
    {
    }
    void onValueChanged(NotificationType::Push forType, UISwitch *uiSwitch) override
    {
        if (changed && uiSwitch)
            changed(forType, uiSwitch->isOn());
    }

private:
    std::function<void(NotificationType::Push, bool)> changed;
};

bool hasBillingContact()
{
    // Decides whether the billing row exists. One email or one phone is enough; with no user, no
    // billing entry or both lists empty there is no row.
    const auto user = Store::User::current();
    if (!user || !user->billingVesk())
        return false;
    return !user->billingVesk()->emails.isEmpty() || !user->billingVesk()->phones.isEmpty();
}

} // namespace

SettingsTableViewController::SettingsTableViewController()
{
    // Back from the feedback form's thanks: the settings show again.
    addUnwindAction(QStringLiteral("unwindToSettingsTableViewController"),
                    &SettingsTableViewController::unwindToSettingsTableViewController);
}

int SettingsTableViewController::integrationSectionRowsCount() const
{
    // Zero rows also makes the section's header disappear, because both header methods below test
    // this count.
    return Defaults::facebookIntegrationEnabled() ? 1 : 0;
}

void SettingsTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    UITableView *table = tableView();
    // Every cell type that cellForRowAt dequeues has to be registered here first, including the
    // plain cell it falls back to.
    table->registerCell<NotificationPreferenceCell>();
    table->registerCell<SettingsIntegrationCell>();
    table->registerCell<CallSupportCell>();
    table->registerCell<EmailSupportCell>();
    table->registerCell<FeedbackSupportCell>();
    table->registerCell<LogoutCell>();
    table->registerCell<SettingsBillingAccountCell>();
    table->registerCell<VideochatFeedbackCell>();
    table->registerCell<UITableViewCell>();
    table->setEstimatedSectionHeaderHeight(100);
    auto *header = TableViewTitle::root();
    header->initialize(LocalizedString::Settings::title());
    table->setTableHeaderView(header);
    table->setTableFooterView(new QWidget());
    table->setContentInset(QMargins(0, 0, 0, 16));
    // The version shows at a tap on the bar; until then the title is the empty text.
    navigationItem().setTitle(QStringLiteral(""));
}

void SettingsTableViewController::viewDidAppear(bool animated)
{
    UITableViewController::viewDidAppear(animated);
    // viewDidAppear also runs on the way back from a pushed screen. The null test keeps it to one
    // recognizer, as a second would flip the title twice for one tap.
    if (auto *navigation = navigationController(); navigation && !barTapGestureRecognizer) {
        barTapGestureRecognizer = new UITapGestureRecognizer(
            Platform::guarded(weak_from_this(), [this](UIGestureRecognizer &) { onTapNavigationBar(); }));
        barTapGestureRecognizer->attach(navigation->navigationBar());
    }
    integrationStatus.loadStatus(Platform::guarded(weak_from_this(), [this] { reloadIntegrationCells(); }));
    // The request is copied and cleared before the segue. Left in place, it would open the same
    // service again each time the person came back to this screen.
    if (integration) {
        const IntegrationService service = *integration;
        integration.reset();
        openIntegration(service);
    }
    getNotificationPreferences();
}

void SettingsTableViewController::viewDidDisappear(bool animated)
{
    UITableViewController::viewDidDisappear(animated);
    // The navigation bar is shared with the screens pushed above this one, so the tap must not
    // stay on it. Deleting the recognizer clears the QPointer, which lets viewDidAppear attach a
    // new one; deleting null does nothing.
    delete barTapGestureRecognizer.data();
}

void SettingsTableViewController::onTapNavigationBar()
{
    const QString title = navigationItem().title();
    // The version follows only a title that is empty but not null, two states QString tells apart.
    // From any other title, a null one included, the tap goes back to the literal.
    navigationItem().setTitle(title.isEmpty() && !title.isNull() ? BuildConfig::version() : QStringLiteral(""));
}

void SettingsTableViewController::getNotificationPreferences()
{
    prefs.load(std::dynamic_pointer_cast<APIUnauthorizedSegueable>(shared_from_this()),
               Platform::guarded(weak_from_this(), [this](bool loaded) {
                   // load() has already shown its banner, and the rows keep what they showed.
                   if (!loaded)
                       return;
                   // Goes through all types rather than only those in the answer; types whose row
                   // has no cell at the moment are passed over.
                   for (const NotificationType::Push type : NotificationType::pushValues())
                       reloadPreferenceRow(type);
               }));
}

void SettingsTableViewController::reloadPreferenceRow(NotificationType::Push type)
{
    // The row is the type's place in pushValues(), the same order cellForRowAt reads: the third
    // type sits in row 2. With no cell there nothing is lost, since cellForRowAt takes value and
    // enabled state from `prefs` when it builds one.
    const int row = int(NotificationType::pushValues().indexOf(type));
    auto *cell = dynamic_cast<NotificationPreferenceCell *>(tableView()->cellForRow({Section::notification, row}));
    if (!cell)
        return;
    cell->handleResult(prefs.isOn(type));
    // Whether the switch is usable is worked out now but applied later on the main queue. The cell
    // may be destroyed in between, so the switch is held by a QPointer and tested before use.
    QPointer<UISwitch> control(cell->switchControl);
    const bool usable = !prefs.isChanging(type);
    MainQueue::async([control, usable] {
        if (control)
            control->setEnabled(usable);
    });
}

std::optional<IndexPath> SettingsTableViewController::callQualityRow() const
{
    // When the feedback form is offered it takes row 0 and the switch moves to row 1; otherwise
    // the switch is row 0. cellForRowAt has to place it the same way.
    return IndexPath{Section::feedback, Defaults::feedbackSettingsEnabled() ? 1 : 0};
}

void SettingsTableViewController::reloadCallQualityRow()
{
    const auto path = callQualityRow();
    auto *cell = path ? dynamic_cast<VideochatFeedbackCell *>(tableView()->cellForRow(*path)) : nullptr;
    if (!cell)
        return;
    // The value comes from Defaults, which changes only on success. If on is stored and the
    // person's off is refused, this turns the switch back on.
    cell->handleResult(Defaults::videochatFeedbackEnabled());
    QPointer<UISwitch> control(cell->switchControl);
    const bool usable = !prefs.isChangingCallQualityFeedback();
    MainQueue::async([control, usable] {
        if (control)
            control->setEnabled(usable);
    });
}

void SettingsTableViewController::onValueChanged(NotificationType::Push type, bool on)
{
    // The outcome can be ignored: by the time the callback runs, set() has kept or restored the
    // value and removed the mark, so redrawing the row is right in both cases.
    prefs.set(type, on, Platform::guarded(weak_from_this(), [this, type](bool) { reloadPreferenceRow(type); }));
    // One change at a time per switch: it is inert until the server has answered.
    const int row = int(NotificationType::pushValues().indexOf(type));
    if (auto *cell = dynamic_cast<NotificationPreferenceCell *>(tableView()->cellForRow({Section::notification, row})))
        cell->switchControl->setEnabled(false);
}

void SettingsTableViewController::onValueChanged(UISwitch *uiSwitch)
{
    onCallQualityChanged(uiSwitch->isOn());
}

void SettingsTableViewController::onCallQualityChanged(bool on)
{
    // On the way back the row is looked up again rather than kept from here, because its cell may
    // have been reused or removed while the server was asked.
    prefs.setCallQualityFeedback(on, Platform::guarded(weak_from_this(), [this](bool) { reloadCallQualityRow(); }));
    // The switch keeps the person's choice while the server is asked.
    const auto path = callQualityRow();
    if (auto *cell = path ? dynamic_cast<VideochatFeedbackCell *>(tableView()->cellForRow(*path)) : nullptr)
        cell->switchControl->setEnabled(false);
}

void SettingsTableViewController::presentLogoutAlertController()
{
    // The flow goes with the session, wherever it was opened: its own window closes, then the feed opens the login.
    auto closedByFlow = std::make_shared<bool>(false);
    // Settles who tells the feed. Inside the settings flow the navigation controller does it after
    // its dismissal, and the shared flag records that. If the screen has gone or sits in another
    // navigation controller, the flag stays false and the logout's completion posts the message
    // itself.
    auto markFlow = Platform::guarded(weak_from_this(), [this, closedByFlow] {
        if (auto *settings = dynamic_cast<SettingsNavigationController *>(navigationController())) {
            settings->prepareForOwnLogout();
            *closedByFlow = true;
        }
    });
    present(LogoutConfirmation::make([markFlow, closedByFlow]() mutable {
                log(AnalyticsEvent::logout());
                // Has to come before User::logout: the announcement makes the flow close, and
                // close() reads the mark at that moment.
                markFlow();
                // The flow closes when the logout is announced; once it has ended, the feed is told.
                User::logout([closedByFlow] {
                    if (!*closedByFlow)
                        NotificationCenterExt::post(NotificationNameExt::logoutFromModal());
                });
            }),
            true);
}

void SettingsTableViewController::openIntegration(IntegrationService service)
{
    performUnguardedSegue<IntegrationViewController>(*this, service);
}

void SettingsTableViewController::reloadIntegrationCells()
{
    // Before the first status has loaded there is nothing to show, so the cell stays as
    // initialize() left it.
    if (!integrationStatus.loaded.value)
        return;
    // The cast also covers a section without rows and a row that has no cell at the moment: both
    // give null and nothing is updated.
    if (auto *cell = dynamic_cast<SettingsIntegrationCell *>(tableView()->cellForRow({Section::integration, 0}));
        cell && cell->service == IntegrationService::facebook)
        cell->handleResult(integrationStatus.facebook);
}

void SettingsTableViewController::willDisplayCell(UITableView &, UITableViewCell &, const IndexPath &indexPath)
{
    // cellForRowAt gives the integration cell only its service. Its status is filled in here,
    // which serves a cell that comes on screen after the status has arrived.
    if (indexPath.section == Section::integration)
        reloadIntegrationCells();
}

int SettingsTableViewController::numberOfRowsInSection(UITableView &, int section)
{
    // These counts have to match the rows that cellForRowAt builds. A count too high would show
    // blank plain cells; one too low would hide the last row.
    switch (section) {
    case Section::integration:
        return integrationSectionRowsCount();
    case Section::notification:
        return int(NotificationType::pushValues().size());
    case Section::support:
        return 2;
    case Section::feedback:
        return Defaults::feedbackSettingsEnabled() ? 2 : 1;
    case Section::other:
        // Logout is always row 0, so the billing row can come and go without moving it.
        return hasBillingContact() ? 2 : 1;
    default:
        return 0;
    }
}

QWidget *SettingsTableViewController::viewForHeaderInSection(UITableView &, int section)
{
    auto title = [](const QString &text, const QString &icon) {
        auto *header = SettingSectionTitle::root();
        header->initialize(text, icon);
        return header;
    };
    switch (section) {
    case Section::integration:
        // Goes together with the zero height in heightForHeaderInSection; both are needed for the
        // empty section to leave no gap or title.
        if (integrationSectionRowsCount() == 0)
            return nullptr;
        return title(LocalizedString::Settings::Integration::title(), QStringLiteral("social"));
    case Section::notification:
        return title(LocalizedString::Settings::Notifications::title(), QStringLiteral("notification"));
    case Section::support:
        return title(LocalizedString::Settings::Support::title(), QStringLiteral("help"));
    case Section::feedback:
        return title(LocalizedString::Settings::Feedback::title(), QStringLiteral("feedback"));
    case Section::other:
        return title(LocalizedString::Settings::Other::title(), QStringLiteral("other"));
    default:
        return title(QString(), QString());
    }
}

std::optional<int> SettingsTableViewController::heightForHeaderInSection(UITableView &, int section)
{
    if (section == Section::integration && integrationSectionRowsCount() == 0)
        return 0;
    return std::nullopt;
}

UITableViewCell *SettingsTableViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    switch (indexPath.section) {
    case Section::integration:
        if (row == 0) {
            auto *cell = dequeue<SettingsIntegrationCell>(indexPath);
            cell->initialize(IntegrationService::facebook);
            return cell;
        }
        break;
    case Section::notification: {
        if (row >= NotificationType::pushValues().size())
            break;
        const NotificationType::Push type = NotificationType::pushValues().at(row);
        auto *cell = dequeue<NotificationPreferenceCell>(indexPath);
        // Once the screen has gone, lock() gives null and the flip is dropped.
        std::weak_ptr<UIViewController> weak = weak_from_this();
        cell->initialize(type, LocalizedString::Notification::label(type),
                         std::make_shared<PreferenceRelay>([weak](NotificationType::Push changed, bool on) {
                             if (auto self = std::static_pointer_cast<SettingsTableViewController>(weak.lock()))
                                 self->onValueChanged(changed, on);
                         }));
        // Cells are reused, so value and enabled state are both set each time; otherwise a row
        // could inherit a disabled switch from another preference. While a change is on its way,
        // isOn() already gives the person's choice.
        cell->switchControl->setOn(prefs.isOn(type), false);
        cell->switchControl->setEnabled(!prefs.isChanging(type));
        return cell;
    }
    case Section::support:
        if (row == 0) {
            auto *cell = dequeue<CallSupportCell>(indexPath);
            cell->initialize();
            return cell;
        }
        if (row == 1) {
            auto *cell = dequeue<EmailSupportCell>(indexPath);
            cell->initialize();
            return cell;
        }
        break;
    case Section::feedback:
        // With the form offered, row 0 is the form and row 1 the switch. Without it, row 0 fails
        // this test and falls through to the switch below, in step with callQualityRow().
        if (row == 0 && Defaults::feedbackSettingsEnabled()) {
            auto *cell = dequeue<FeedbackSupportCell>(indexPath);
            cell->initialize();
            return cell;
        }
        if (row <= 1) {
            auto *cell = dequeue<VideochatFeedbackCell>(indexPath);
            cell->initialize(LocalizedString::Settings::Feedback::provideCallQualityFeedback(),
                             std::static_pointer_cast<SettingsTableViewController>(shared_from_this()));
            cell->switchControl->setOn(Defaults::videochatFeedbackEnabled(), false);
            cell->switchControl->setEnabled(!prefs.isChangingCallQualityFeedback());
            return cell;
        }
        break;
    case Section::other:
        if (row == 0) {
            auto *cell = dequeue<LogoutCell>(indexPath);
            cell->initialize();
            return cell;
        }
        if (row == 1) {
            auto *cell = dequeue<SettingsBillingAccountCell>(indexPath);
            cell->initialize();
            return cell;
        }
        break;
    default:
        break;
    }
    // Any section or row not handled above still gets a cell, so the table is not handed a null
    // one.
    return dequeue<UITableViewCell>(indexPath);
}

void SettingsTableViewController::didSelectRowAt(UITableView &table, const IndexPath &indexPath)
{
    table.deselectRow(indexPath, true);
    const int row = indexPath.row;
    switch (indexPath.section) {
    case Section::integration:
        // The service is read from the tapped cell, so a cell that has none opens nothing.
        if (auto *cell = dynamic_cast<SettingsIntegrationCell *>(table.cellForRow(indexPath)); cell && cell->service)
            performGuardedSegue<IntegrationViewController>(*this, *cell->service);
        break;
    case Section::support:
        if (row == 0) {
            callSupport(AnalyticsEvent::supportCall());
        } else if (row == 1) {
            log(AnalyticsEvent::supportEmail());
            // The fallback address is used only when no support address is stored.
            const QString address = Defaults::supportEmail().value_or(Defaults::fallbackSupportEmail());
            std::make_shared<MailComposeController>(QStringList{address})->present();
        }
        break;
    case Section::feedback:
        // Row 0 is the form only when the section has two rows. With a single row it is the
        // call-quality switch, and a tap on that row must not open the form. The switch reports
        // its own changes through onValueChanged.
        if (row == 0 && numberOfRowsInSection(table, Section::feedback) >= 2)
            performGuardedSegue<FeedbackFormViewController>(*this, FeedbackFormInput{Feedback::Source::settings});
        break;
    case Section::other:
        if (row == 0)
            presentLogoutAlertController();
        else if (row == 1)
            performGuardedSegue<BillingAccountViewController>(*this);
        break;
    default:
        break;
    }
}
