/*
 * Shows contacts as a table and reports the one that is tapped. A row's number is its index in
 * people, which is set at construction and not changed afterwards, so the row count, the cells and
 * the choice agree. The section is ignored throughout, as the list is meant for a single one.
 */
#include "Talvik/Invite/VCardChoiceViewController.h"

#include "Core/Localization/Categories/Invite.h"
#include "Platform/UI/UITableViewCell.h"

#include <QLabel>

namespace {

// The person's name, with the address below it.
const QString cellIdentifier = QStringLiteral("VCardChoiceCell");

} // namespace

VCardChoiceViewController::VCardChoiceViewController(QList<VCardContact> contacts)
    : people(std::move(contacts))
{
}

void VCardChoiceViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    setTitle(LocalizedString::Invite::chooseContact());
    tableView()->registerCell(cellIdentifier, [] {
        auto *cell = new UITableViewCell(UITableViewCell::Style::subtitle);
        cell->textLabel()->setWordWrap(true);
        cell->detailTextLabel()->setWordWrap(true);
        return cell;
    });
}

int VCardChoiceViewController::numberOfRowsInSection(UITableView &, int)
{
    return int(people.size());
}

UITableViewCell *VCardChoiceViewController::cellForRowAt(UITableView &, const IndexPath &indexPath)
{
    UITableViewCell *cell = tableView()->dequeueReusableCell(cellIdentifier, indexPath);
    const VCardContact &person = people.at(indexPath.row);
    cell->textLabel()->setText(person.displayName());
    // Set even without an address: a reused cell would otherwise go on showing the previous
    // person's.
    cell->detailTextLabel()->setText(person.email.value_or(QString()));
    return cell;
}

void VCardChoiceViewController::didSelectRowAt(UITableView &, const IndexPath &indexPath)
{
    // A row outside the list, or a list nobody listens to, makes the tap do nothing; calling an
    // empty std::function would throw.
    if (indexPath.row < 0 || indexPath.row >= people.size() || !onChoose)
        return;
    // The opener takes this list away while it is told: the person and the call outlive it.
    const VCardContact chosen = people.at(indexPath.row);
    const auto choose = onChoose;
    choose(chosen);
}
