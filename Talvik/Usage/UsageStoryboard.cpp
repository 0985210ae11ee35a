#include "Talvik/Usage/UsageStoryboard.h"

#include "Core/Localization/LocalizedString.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Talvik/Usage/UsageMonthViewController.h"
#include "Talvik/Usage/UsageTableViewController.h"
#include "Talvik/Usage/UsageTopAppsViewController.h"

#include <QShortcut>

namespace {

// The calendar card of one month, embedded under the segue named after the month.
UIStoryboard::Segue monthCard(UsageMonthViewController::Month month)
{
    UIStoryboard::Segue segue;
    segue.identifier = UIStoryboard::Builder::identifier<UsageTableViewController, UsageMonthViewController>()
                       + QLatin1Char('.') + UsageMonthViewController::rawValue(month);
    segue.kind = UIStoryboardSegue::Kind::embed;
    segue.destination = UITypeName::of<UsageMonthViewController>();
    return segue;
}

} // namespace

void UsageNavigationController::viewWillPresent(const std::monostate &)
{
    auto usage = std::dynamic_pointer_cast<UsageTableViewController>(topViewController());
    if (!usage)
        return;
    usage->navigationItem().setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        LocalizedString::done(false), UIBarButtonItem::Style::plain, Platform::guarded(this, [this] { onTapDone(); })));
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), view()), &QShortcut::activated, this,
            &UsageNavigationController::onTapDone);
}

void UsageNavigationController::onTapDone()
{
    dismiss(true);
}

std::shared_ptr<UIStoryboard> UsageStoryboard::makeStoryboard()
{
    return UIStoryboard::Builder(name())
        .scene<UsageNavigationController>()
        .scene<UsageTableViewController>()
        .scene<UsageMonthViewController>()
        .scene<UsageTopAppsViewController>()
        .root<UsageNavigationController, UsageTableViewController>()
        .initial<UsageNavigationController>()
        .segue(monthCard(UsageMonthViewController::Month::current))
        .segue(monthCard(UsageMonthViewController::Month::last))
        .embed<UsageTableViewController, UsageTopAppsViewController>()
        .build();
}
