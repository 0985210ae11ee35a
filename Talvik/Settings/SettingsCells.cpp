/*
 * Builds the section titles and rows of a settings table. Constructors create the widgets and
 * their layout once, and initialize fills in what is shown, so a cell can be filled again without
 * being rebuilt. The call and email rows also decide there whether they are enabled. The
 * integration row has two states, a spinner or a status text: it starts and is reused with the
 * spinner, and handleResult switches it to the text on the main queue.
 */
#include "Talvik/Settings/SettingsCells.h"

#include "Core/Localization/Categories/Settings.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"
#include "Platform/UI/UISwitch.h"
#include "Talvik/App/Compose/ComposeController.h"
#include "Talvik/UI/Extension/UIImageViewExt.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

// Shared by the section title and the rows, so that their left and right edges line up.
constexpr int cellSideMargin = 20;

UILabel *makeTitle(QWidget *parent)
{
    auto *label = new UILabel(QString(), parent);
    label->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    label->setWordWrap(true);
    return label;
}

} // namespace

SettingSectionTitle::SettingSectionTitle()
{
    UILayer::of(this)->setBackgroundColor(Qt::white);
    icon = new UIImageView(UIImage(), this);
    icon->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    // The icon grows with the headline font: a 17 pixel font gives a square of 23.
    const int side = UIFont::preferredFont(UIFont::TextStyle::headline).pixelSize() + 6;
    icon->setFixedSize(side, side);
    title = new UILabel(QString(), this);
    title->setFont(UIFont::preferredFont(UIFont::TextStyle::headline));
    title->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(cellSideMargin, 24, cellSideMargin, 8);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(title, 1);
}

void SettingSectionTitle::initialize(const std::optional<QString> &text, const std::optional<QString> &iconName)
{
    if (title)
        title->setText(text.value_or(QString()));
    icon->setImage(UIImage::named(iconName.value_or(QString())));
    UIImageViewExt::setTint(icon, UIColor::brandIcon());
}

SettingsTitleCell::SettingsTitleCell()
{
    title = makeTitle(contentView());
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(cellSideMargin, 14, cellSideMargin, 14);
    row->addWidget(title, 1);
}

void LogoutCell::initialize()
{
    title->setText(LocalizedString::Settings::Other::Logout::title());
}

void SettingsBillingAccountCell::initialize()
{
    title->setText(LocalizedString::Settings::Other::Billing::title());
}

void CallSupportCell::initialize()
{
    title->setText(LocalizedString::Settings::Support::call());
    // Asked anew on every initialize, so a reused row does not keep an outdated answer.
    setEnabled(Platform::DeviceInfo::hasUrlSchemeHandler(QStringLiteral("tel")));
}

void EmailSupportCell::initialize()
{
    title->setText(LocalizedString::Settings::Support::email());
    setEnabled(MailComposeController::canSendMail());
}

void FeedbackSupportCell::initialize()
{
    title->setText(LocalizedString::Settings::Support::feedback());
}

SettingsIntegrationCell::SettingsIntegrationCell()
{
    title = makeTitle(contentView());
    status = new UILabel(QString(), contentView());
    status->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    loadingIndicator = new UIActivityIndicatorView(contentView());
    setAccessoryType(AccessoryType::disclosureIndicator);
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(cellSideMargin, 14, cellSideMargin, 14);
    row->addWidget(title, 1);
    row->addWidget(loadingIndicator, 0, Qt::AlignVCenter);
    row->addWidget(status, 0, Qt::AlignVCenter);
    // A new cell has no result yet, so it starts with the spinner instead of an empty status.
    showLoading();
}

void SettingsIntegrationCell::initialize(IntegrationService newService)
{
    showLoading();
    service = newService;
    // Only Facebook has a title here; another service would get a blank row name until it is given
    // its own case.
    title->setText(newService == IntegrationService::facebook ? LocalizedString::Settings::Integration::facebook()
                                                              : QString());
    status->setText(QString());
}

void SettingsIntegrationCell::handleResult(bool on)
{
    // The cell may be deleted before the queued block runs; the QPointer is null by then, and the
    // result is dropped.
    QPointer<SettingsIntegrationCell> cell(this);
    MainQueue::async([cell, on] {
        if (!cell)
            return;
        // The text has to be set before stopLoading, which turns anything other than the On text
        // into Off. Done the other way round, a linked service would briefly be set to Off first.
        cell->status->setText(on ? LocalizedString::on() : LocalizedString::off());
        cell->stopLoading();
    });
}

void SettingsIntegrationCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    // Back to the spinner, so the next row does not show the previous one's result. The service
    // field keeps its old value until initialize sets it.
    showLoading();
    title->setText(QString());
    status->setText(QString());
}

void SettingsIntegrationCell::showLoading()
{
    loadingIndicator->show();
    loadingIndicator->startAnimating();
    // Status and spinner take turns in the row: this hides the one, stopLoading the other.
    status->hide();
}

void SettingsIntegrationCell::stopLoading()
{
    // Covers a status that was never filled in: blank becomes Off, On stays On, and Off is simply
    // set again.
    if (status->text() != LocalizedString::on())
        status->setText(LocalizedString::off());
    status->show();
    loadingIndicator->stopAnimating();
    loadingIndicator->hide();
}
