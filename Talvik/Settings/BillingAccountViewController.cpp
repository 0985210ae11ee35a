/*
 * Shows the stored user's billing e-mail addresses and phone numbers as table rows, with a button
 * below that opens a link for them. The controller copies the billing data once, in its
 * constructor, and both the row count and the cells work from that copy. A cell receives the whole
 * data with its row number and finds its own entry.
 */
#include "Talvik/Settings/BillingAccountViewController.h"

#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Model/User.h"
#include "Core/Module/PhoneNumber/PhoneNumberFormatter.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Table/TableViewTitle.h"
#include "Talvik/UI/Button/Button.h"
#include "Talvik/UI/Font/UIFontStyle.h"

#include <QVBoxLayout>

BillingAccountCell::BillingAccountCell()
{
    setSelectionStyle(SelectionStyle::none);
    descriptionLabel = new UILabel(QString(), contentView());
    descriptionLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    descriptionLabel->setWordWrap(true);
    valueLabel = new UILabel(QString(), contentView());
    valueLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    valueLabel->setWordWrap(true);
    auto *column = new QVBoxLayout(contentView());
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(2);
    column->addWidget(descriptionLabel);
    column->addWidget(valueLabel);
}

void BillingAccountCell::initialize(const std::optional<BillingVesk> &billingInfo, int index)
{
    // Rows run through the addresses first and then the phones. With 2 addresses and 3 phones, row
    // 1 is the second address and row 3 gives 3 - 2 = 1, the second phone.
    const int emails = billingInfo ? int(billingInfo->emails.size()) : 0;
    if (index < emails) {
        descriptionLabel->setText(LocalizedString::emailAddress());
        // An address has no spaces: at large text sizes it may break after its "@" rather than be cut off.
        QString shown = billingInfo->emails.at(index).value;
        // Only the local copy gets the zero-width space after the "@"; the stored address stays as
        // it is, but the label's text no longer equals it.
        valueLabel->setText(shown.replace(QLatin1Char('@'), QStringLiteral("@\u200B")));
        return;
    }
    const int phone = index - emails;
    // Without billing data, or with an index past the last phone, the row gets an empty type and
    // an empty value instead of reading outside the list.
    const bool known = billingInfo && phone >= 0 && phone < billingInfo->phones.size();
    descriptionLabel->setText(
        LocalizedString::Settings::Other::Billing::phone(known ? billingInfo->phones.at(phone).type : QString()));
    // A number the formatter gives no result for leaves the value empty, while the description
    // above it still shows.
    valueLabel->setText(known ? PhoneNumberFormatter::format(billingInfo->phones.at(phone).value).value_or(QString())
                              : QString());
}

void BillingAccountCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    descriptionLabel->clear();
    valueLabel->clear();
}

BillingAccountViewController::BillingAccountViewController()
{
    // With no current user billingInfo stays empty: the table has no rows, but its title and
    // button still appear. Later changes to the stored user don't reach this copy.
    if (const auto user = Store::User::current())
        billingInfo = user->billingVesk();
}

void BillingAccountViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    auto *header = TableViewTitle::root();
    header->initialize(LocalizedString::Settings::Other::Billing::accountInfo());
    if (header->title)
        header->title->setFont(UIFont::calloutBold());
    tableView()->setTableHeaderView(header);
    // Registered before any row is asked for, since cellForRowAt dequeues this type.
    tableView()->registerCell<BillingAccountCell>();
    auto *footer = new QWidget();
    auto *row = new QVBoxLayout(footer);
    row->setContentsMargins(20, 16, 20, 16);
    zevoButton = new Button(footer);
    zevoButton->setTitle(LocalizedString::Settings::Other::Billing::zevo());
    row->addWidget(zevoButton);
    connect(zevoButton, &UIButton::clicked, this, [this] { onTapZevoButton(); });
    tableView()->setTableFooterView(footer);
}

QUrl BillingAccountViewController::zevoLink()
{
    const QUrl app(QStringLiteral("zevo://") + EnvConfig::webDomain());
    const QUrl store(EnvConfig::urlAppStoreZevo());
    // A well-formed link is not enough: without a program registered for the scheme, opening it
    // would lead nowhere, so the store address is returned.
    if (app.isValid() && Platform::DeviceInfo::hasUrlSchemeHandler(QStringLiteral("zevo")))
        return app;
    return store;
}

void BillingAccountViewController::onTapZevoButton()
{
    const QUrl link = zevoLink();
    // The store address comes from the configuration, so the scheme is checked before opening;
    // with anything but zevo or https the tap does nothing.
    if (link.isValid() && (link.scheme() == QLatin1String("zevo") || link.scheme() == QLatin1String("https")))
        UIApplication::shared().open(link);
}

int BillingAccountViewController::numberOfRowsInSection(UITableView &, int)
{
    // This sum has to match the order and ranges BillingAccountCell::initialize uses, or rows
    // would come out blank or entries be left out.
    return billingInfo ? int(billingInfo->emails.size() + billingInfo->phones.size()) : 0;
}

UITableViewCell *BillingAccountViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    auto *cell = dequeue<BillingAccountCell>(indexPath);
    cell->initialize(billingInfo, indexPath.row);
    return cell;
}
