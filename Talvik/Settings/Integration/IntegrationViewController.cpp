/*
 * Lists the linked accounts of one service, each with a switch that turns its link on or off. The
 * screen fetches the links, keeps those of its service and hands each row one of them along with a
 * weak reference to itself. A row locks its switch while a change is under way; switching off gets
 * its answer directly, while switching on goes through FacebookIntegration and hears of success by
 * a process-wide notice. That notice also makes the visible screen fetch the list again.
 */
#include "Talvik/Settings/Integration/IntegrationViewController.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Integration.h"
#include "Core/Localization/Categories/Settings.h"
#include "Core/Log/Log.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UISwitch.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Table/TableViewSectionTitle.h"
#include "Talvik/Error/RequestFailure.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Settings/Integration/FacebookIntegration.h"
#include "Talvik/Settings/Integration/IntegrationNotificationNames.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Image/UIImageNamed.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int integrationSideMargin = 20;

QString serviceTitle(IntegrationService service)
{
    return service == IntegrationService::facebook ? LocalizedString::Settings::Integration::facebook() : QString();
}

QString serviceSummary(IntegrationService service)
{
    return service == IntegrationService::facebook ? LocalizedString::Integration::Facebook::summary() : QString();
}

} // namespace

IntegrationsTableViewCell::IntegrationsTableViewCell()
{
    setSelectionStyle(SelectionStyle::none);
    statusImageView = new UIImageView(UIImage(), contentView());
    statusImageView->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    // Tied to the text size so the icon keeps pace with the label: a body font of 17 pixels gives
    // a 21-pixel square.
    const int side = UIFont::preferredFont(UIFont::TextStyle::body).pixelSize() + 4;
    statusImageView->setFixedSize(side, side);
    label = new UILabel(QString(), contentView());
    label->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    label->setWordWrap(true);
    enabledSwitch = new UISwitch(contentView());
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(integrationSideMargin, 10, integrationSideMargin, 10);
    row->setSpacing(8);
    row->addWidget(statusImageView, 0, Qt::AlignVCenter);
    row->addWidget(label, 1);
    row->addWidget(enabledSwitch, 0, Qt::AlignVCenter);
    connect(enabledSwitch, &UISwitch::valueChanged, this, [this] { onEnabledChanged(); });
}

// Shows the link and listens for the outcome of switching it on. The cell works on its own copy,
// so later changes to `integration` do not reach the screen's list by themselves.
void IntegrationsTableViewCell::initialize(const Integration &account,
                                           std::weak_ptr<IntegrationsTableViewCellDelegate> newDelegate)
{
    integration = account;
    showAccount();
    delegate = std::move(newDelegate);
    enabledSwitch->setOnTintColor(UIColor::brand());
    statusImageView->setImage(account.error ? UIImageExt::statusError() : UIImage());
    statusImageView->setVisible(account.error.has_value());
    if (account.service == IntegrationService::facebook) {
        registerFor(NotificationNameExt::facebookSuccess(), [this] { handleNotification(true); });
        registerFor(NotificationNameExt::facebookFailure(), [this] {
            (new Banner(LocalizedString::Integration::Facebook::Error::refreshing()))->present(nullptr);
            handleNotification(false);
        });
    }
}

void IntegrationsTableViewCell::showAccount()
{
    if (!integration)
        return;
    // A missing display name and an empty one are treated alike: both show the general profile
    // text.
    const QString name = integration->display.value_or(QString());
    label->setText(name.isEmpty() ? LocalizedString::Integration::profile() : name);
    setSwitchExplicitly(integration->active);
}

// The locked switch is itself the record of a pending request; whatever unlocks it also ends the
// wait.
bool IntegrationsTableViewCell::isRequesting() const
{
    return !enabledSwitch->isEnabled();
}

// Unlocks the switch as well as setting it, which is why the outcomes of a request pass through
// here.
void IntegrationsTableViewCell::setSwitchExplicitly(bool on)
{
    enabledSwitch->setOn(on, false);
    enabledSwitch->setEnabled(true);
}

void IntegrationsTableViewCell::onEnabledChanged()
{
    if (!integration)
        return;
    // Locked before the branch, because enable() unlocks it again at once for a service other than
    // Facebook; locking afterwards would leave that row stuck.
    enabledSwitch->setEnabled(false);
    if (enabledSwitch->isOn())
        enable();
    else
        disable();
}

// Needs `integration` set, which onEnabledChanged() has checked. With a stored token the request
// goes out and a success arrives by handleNotification(); with none, the screen opens the login,
// whose outcome arrives the same way.
void IntegrationsTableViewCell::enable()
{
    log(AnalyticsEvent::integrationToggle(integration->service, true));
    if (integration->service != IntegrationService::facebook) {
        setSwitchExplicitly(false);
        return;
    }
    // Without the network's token the person logs in again; the row waits for the outcome's notice.
    if (!FacebookIntegration::make()->reenable())
        if (const auto screen = delegate.lock())
            screen->presentFacebookLogin();
}

// There are three endings. Acceptance writes `active` before moving the switch and telling the
// screen; a refusal goes through LinkDisableError to handle(); a request without an answer leaves
// `active` untouched, so the switch returns to its value.
void IntegrationsTableViewCell::disable()
{
    log(AnalyticsEvent::integrationToggle(integration->service, false));
    Account::requests().request<EmptyResponse>(
        linkApiProvider(), LinkAPI::disable(integration->id), nullptr,
        Platform::guarded(lifetime, [this](Platform::Result<EmptyResponse, Platform::RequestError> r) {
            if (r) {
                integration->active = false;
                setSwitchExplicitly(false);
                if (const auto screen = delegate.lock())
                    screen->onCellChanged();
                return;
            }
            if (const auto code = RequestFailure::refusalCode(r.error())) {
                LinkDisableError(*code).handle(this);
                return;
            }
            // No answer: the link is as it was, and the switch usable again.
            RequestFailure::reportWithoutCode(r.error(), LocalizedString::Integration::Error::disabling());
            setSwitchExplicitly(integration->active);
        }));
}

// disable() starts only from a switch just turned off, so a refusal puts it back on.
void IntegrationsTableViewCell::handle(const LinkDisableError &)
{
    setSwitchExplicitly(true);
}

// The notices are not addressed to one row, so only a row with a locked switch takes them as its
// own. With row A waiting and row B idle, a success turns A on and leaves B alone.
void IntegrationsTableViewCell::handleNotification(bool success)
{
    if (!integration || !isRequesting())
        return;
    integration->active = success;
    setSwitchExplicitly(success);
    if (const auto screen = delegate.lock())
        screen->onCellChanged();
}

void IntegrationViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    tableView()->registerCell<IntegrationsTableViewCell>();
    // With no service given the screen takes Facebook's title and text, but reloadRemote() then
    // keeps no rows and the add button does nothing.
    const IntegrationService shown = service.value_or(IntegrationService::facebook);
    navigationItem().setTitle(LocalizedString::Integration::title(serviceTitle(shown)));

    auto *header = new QWidget();
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(integrationSideMargin, 20, integrationSideMargin, 12);
    column->setSpacing(12);
    auto *logo = new UIImageView(shown == IntegrationService::facebook ? UIImageExt::facebook() : UIImage(), header);
    logo->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    logo->setFixedSize(48, 48);
    descriptionLabel = new UILabel(serviceSummary(shown), header);
    descriptionLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    descriptionLabel->setWordWrap(true);
    addAccountButton = new Button(header);
    addAccountButton->setTitle(LocalizedString::Integration::addAccount());
    noAccountsLabel = new UILabel(LocalizedString::Integration::noAccounts() + QLatin1Char('\n')
                                      + LocalizedString::Integration::tapAddAccount(),
                                  header);
    noAccountsLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::callout));
    noAccountsLabel->setWordWrap(true);
    noAccountsLabel->setAlignment(Qt::AlignHCenter);
    noAccountsLabel->hide();
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addWidget(descriptionLabel);
    column->addWidget(addAccountButton);
    column->addWidget(noAccountsLabel);
    tableView()->setTableHeaderView(header);
    tableView()->setTableFooterView(new QWidget());
    connect(addAccountButton, &UIButton::clicked, this, [this] { onTapAddAccount(); });
    reloadRemote();
}

// What is registered here is dropped in viewDidDisappear(), so a hidden screen sends no requests
// on these notices; the two lists have to match.
void IntegrationViewController::viewDidAppear(bool animated)
{
    UITableViewController::viewDidAppear(animated);
    // The server changed a link: the list is asked for again, so the rows and the relink notice show it.
    registerFor(NotificationNameExt::refreshIntegrations(), [this] { reloadRemote(); });
    registerFor(NotificationNameExt::facebookSuccess(), [this] { reloadRemote(); });
    // A failure brings no new list to fetch, so the handler is empty; the rows react through their
    // own registration.
    registerFor(NotificationNameExt::facebookFailure(), [] {});
}

void IntegrationViewController::viewDidDisappear(bool animated)
{
    UITableViewController::viewDidDisappear(animated);
    unregisterFrom(NotificationNameExt::refreshIntegrations());
    unregisterFrom(NotificationNameExt::facebookSuccess());
    unregisterFrom(NotificationNameExt::facebookFailure());
}

// Old rows stay until a new list arrives, and a failure leaves them too. `loading` has to be
// cleared before updateEmptyState() runs, as the label shows only once loading is over.
void IntegrationViewController::reloadRemote()
{
    loading = true;
    updateEmptyState();
    // An older list than one already asked for is of no use; the newest one decides.
    Account::requests().request<LinkListResponse>(
        newestList, linkApiProvider(), LinkAPI::list(), nullptr,
        Platform::guarded(weak_from_this(), [this](Platform::Result<LinkListResponse, Platform::RequestError> r) {
            loading = false;
            if (!r) {
                if (const auto code = RequestFailure::refusalCode(r.error()))
                    LinkListError(*code).handle(this);
                else
                    RequestFailure::reportWithoutCode(r.error(), LocalizedString::Integration::Error::loading());
                updateEmptyState();
                return;
            }
            list.clear();
            for (const Integration &link : r.value().links)
                if (service && link.service == *service)
                    list << link;
            // The empty label is brought up to date from here as well, by way of
            // numberOfRowsInSection().
            tableView()->reloadData();
        }));
}

void IntegrationViewController::handle(const LinkListError &)
{
    loading = false;
}

void IntegrationViewController::onTapAddAccount()
{
    if (!service)
        return;
    log(AnalyticsEvent::integrationAdd(*service));
    if (*service == IntegrationService::facebook)
        presentFacebookLogin();
}

void IntegrationViewController::presentFacebookLogin()
{
    FacebookIntegration::make()->login(this);
}

// An empty `service` does not equal Facebook, so it shows no notice. The stored flag is read on
// each call, so a reload picks up a change.
bool IntegrationViewController::showsRelinkHeader() const
{
    return service == IntegrationService::facebook && Defaults::facebookHasError();
}

// The label exists only after viewDidLoad() has built it. It shows when loading is over with 0
// rows, and hides during a load or with 1 row or more.
void IntegrationViewController::updateEmptyState()
{
    if (noAccountsLabel)
        noAccountsLabel->setVisible(!loading && list.isEmpty());
}

int IntegrationViewController::numberOfRowsInSection(UITableView &, int section)
{
    if (section != 0)
        return 0;
    updateEmptyState();
    return int(list.size());
}

UITableViewCell *IntegrationViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    // The delegate is this screen under its interface type; the cell keeps it weakly, so a row
    // does not hold the screen alive.
    auto *cell = dequeue<IntegrationsTableViewCell>(indexPath);
    if (indexPath.row < list.size())
        cell->initialize(list.at(indexPath.row),
                         std::dynamic_pointer_cast<IntegrationsTableViewCellDelegate>(shared_from_this()));
    return cell;
}

// Uses the same test as heightForHeaderInSection(), so a missing header goes with a height of 0;
// the two have to stay in step.
QWidget *IntegrationViewController::viewForHeaderInSection(UITableView &, int section)
{
    if (section != 0 || !showsRelinkHeader())
        return nullptr;
    auto *header = TableViewSectionTitleBanner::root();
    header->initialize(LocalizedString::Integration::Facebook::relinkAccount(), std::nullopt, std::nullopt);
    return header;
}

std::optional<int> IntegrationViewController::heightForHeaderInSection(UITableView &, int section)
{
    // The notice's height follows its text (large text sizes need more than the usual height).
    if (section != 0 || !showsRelinkHeader())
        return 0;
    return std::nullopt;
}
