#pragma once

#include "Core/Model/User.h"
#include "Platform/UI/WeakDelegate.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <QWidget>

class ChevronSelectorDelegate;
class GrandmaSelector;
class StyledLabel;

// The usage screen's header: its title and the selector of the tablet user whose usage shows.
class UsageTableHeaderView : public QWidget, public Nibbable<UsageTableHeaderView> {
    Q_OBJECT
public:
    explicit UsageTableHeaderView(QWidget *parent = nullptr);

    GrandmaSelector *grandmaSelector = nullptr;
    StyledLabel *titleLabel = nullptr;

    // A new header whose selector reports to the delegate, filled from the stored contacts (which selects a tablet
    // user and tells the delegate at once when there is one).
    static UsageTableHeaderView *with(WeakDelegate<ChevronSelectorDelegate> grandmaSelectorDelegate);

    UserPtr selectedGrandma() const;
    void setSelectedGrandma(const UserPtr &user);
    void loadUsers();
};
