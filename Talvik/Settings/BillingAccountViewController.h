#pragma once

#include "Core/Model/BillingVesk.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITableViewController.h"
#include "Talvik/App/Nib/Nibbable.h"
#include "Talvik/App/Presentation/StoryboardPresentable.h"

#include <optional>

class Button;
class UILabel;

// One billing contact: what it is and its value.
class BillingAccountCell : public UITableViewCell, public Nibbable<BillingAccountCell> {
    Q_OBJECT
public:
    BillingAccountCell();
    UILabel *descriptionLabel = nullptr;
    UILabel *valueLabel = nullptr;

    // The e-mail addresses first, then the phone numbers.
    void initialize(const std::optional<BillingVesk> &billingInfo, int index);
    void prepareForReuse() override;
};

// The partner's billing contacts of the relative, read from the stored user when the screen is made, and the way
// to edit them in the partner's app (or its store page where the app is not there).
class BillingAccountViewController : public UITableViewController, public virtual StoryboardControllerInstantiable {
    Q_OBJECT
public:
    BillingAccountViewController();

    void onTapZevoButton();
    // The partner app's link where the desktop has a program for it, else its store page.
    static QUrl zevoLink();

    int numberOfRowsInSection(UITableView &, int) override;
    UITableViewCell *cellForRowAt(UITableView &, const IndexPath &indexPath) override;

    Button *zevoButton = nullptr;

protected:
    void viewDidLoad() override;

private:
    std::optional<BillingVesk> billingInfo;
};
