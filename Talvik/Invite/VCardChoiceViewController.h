#pragma once

#include "Platform/UI/UITableViewController.h"
#include "Talvik/Invite/VCardReader.h"

#include <functional>

// The people of a contact file that holds several, listed by name with their address: the relative picks the one
// to invite.
class VCardChoiceViewController : public UITableViewController {
    Q_OBJECT
public:
    explicit VCardChoiceViewController(QList<VCardContact> contacts);

    // Told of the chosen person; the opener takes the list away.
    std::function<void(const VCardContact &)> onChoose;

    const QList<VCardContact> &contacts() const { return people; }

    int numberOfRowsInSection(UITableView &, int section) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;
    void didSelectRowAt(UITableView &, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<VCardContact> people;
};
