#pragma once

#include "Core/Model/User.h"
#include "Talvik/App/Chevron/ChevronSelector.h"

// A person as an option of a chevron selector: shown by name, equal to any option of the same person (by id).
class UserOption : public ChevronSelectable {
public:
    explicit UserOption(UserPtr user)
        : person(std::move(user))
    {
    }
    const UserPtr &user() const { return person; }
    QString display() const override;
    bool equals(const ChevronSelectable &other) const override;

    static ChevronSelector::Option make(const UserPtr &user);
    // The person of an option; none for an option of another kind.
    static UserPtr userOf(const ChevronSelector::Option &option);

private:
    UserPtr person;
};

// Hears the person chosen in a selector of people.
class UserSelectorDelegate : public ChevronSelectorDelegate {
public:
    virtual void userSelectorDidSelect(const UserPtr &user) = 0;
    void chevronSelectorDidSelect(const ChevronSelector::Option &option) override;
};

// Hears the tablet user chosen; the choice is remembered first, so that every screen with a selector opens on it.
class GrandmaSelectorDelegate : public UserSelectorDelegate {
public:
    virtual void grandmaSelectorDidSelect(const UserPtr &user) = 0;
    void userSelectorDidSelect(const UserPtr &user) override;
};

// A chevron selector of people.
class UserSelector : public ChevronSelector {
    Q_OBJECT
public:
    using ChevronSelector::ChevronSelector;
};

// The selector of the tablet users the relative edits, at the top of the screens that show one tablet user's data.
// The embedding screen sets `delegate` (a `GrandmaSelectorDelegate`), then calls `loadUsers()`; it reads
// `selectedGrandma()` whenever it needs the tablet user shown.
class GrandmaSelector : public ChevronSelector {
    Q_OBJECT
public:
    explicit GrandmaSelector(QWidget *parent = nullptr);

    UserPtr selectedGrandma() const;
    // A person who is not among the options clears the selection and tells nobody.
    void setSelectedGrandma(const UserPtr &user);

    // The editable tablet users of the stored contacts, in stored order, the one chosen last selected (else the
    // first); the selection is reported to the delegate.
    void loadUsers();

private:
    void setupViews();
};
