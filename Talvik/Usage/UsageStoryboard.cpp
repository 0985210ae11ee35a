/*
 * Builds the storyboard that joins the usage screen to its cards, and readies the stack when it
 * opens on its own. Both month cards have the same destination type, so their segues differ only
 * in the suffix after a dot, which the screen's prepare() cuts off again to learn the month. The
 * account is handed over first, because loading the screen's view already asks for that account's
 * contacts.
 */
#include "Talvik/Usage/UsageStoryboard.h"

#include "Talvik/App/Presentation/FlowDoneButton.h"
#include "Talvik/Usage/UsageMonthViewController.h"
#include "Talvik/Usage/UsageTableViewController.h"
#include "Talvik/Usage/UsageTopAppsViewController.h"

namespace {

// The calendar card of one month, embedded under the segue named after the month.
UIStoryboard::Segue monthCard(UsageMonthViewController::Month month)
{
    UIStoryboard::Segue segue;
    // The suffix has to be a raw value that fromRawValue() reads back; otherwise prepare() leaves
    // the card without a month.
    segue.identifier = UIStoryboard::Builder::identifier<UsageTableViewController, UsageMonthViewController>()
                       + QLatin1Char('.') + UsageMonthViewController::rawValue(month);
    segue.kind = UIStoryboardSegue::Kind::embed;
    segue.destination = UITypeName::of<UsageMonthViewController>();
    return segue;
}

} // namespace

void UsageNavigationController::viewWillPresent(const AccountRef &account)
{
    // The cast gives null for an empty stack or another top controller, and then neither the
    // account nor the button is set.
    auto usage = std::dynamic_pointer_cast<UsageTableViewController>(topViewController());
    if (!usage)
        return;
    // Before the flow's view is made, which loads the screen's.
    usage->receive(account);
    addFlowDoneButton(*this, *usage, [this] { onTapDone(); });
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
