/*
 * Turns people into options of a chevron selector and back, and passes a choice along a chain of
 * delegates: the option becomes a person, the person's id is stored in Defaults, then the screen
 * is told. loadUsers reads the same stored id to pick the option to select.
 */
#include "Talvik/Contacts/GrandmaSelector.h"

#include "Core/Localization/LocalizedString.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/UI/Text/StyledLabel.h"

QString UserOption::display() const
{
    return person ? person->name() : QString();
}

bool UserOption::equals(const ChevronSelectable &other) const
{
    const auto *option = dynamic_cast<const UserOption *>(&other);
    // An option without a person equals nothing, not even another such option, so the ids are read
    // only when both people exist.
    return option && option->person && person && option->person->id() == person->id();
}

ChevronSelector::Option UserOption::make(const UserPtr &user)
{
    return user ? std::make_shared<UserOption>(user) : nullptr;
}

UserPtr UserOption::userOf(const ChevronSelector::Option &option)
{
    const auto *userOption = dynamic_cast<const UserOption *>(option.get());
    return userOption ? userOption->user() : nullptr;
}

void UserSelectorDelegate::chevronSelectorDidSelect(const ChevronSelector::Option &option)
{
    // An option of another kind, or none, yields no person and stops here, so the delegate below
    // can read user->id() without a check.
    if (const UserPtr user = UserOption::userOf(option))
        userSelectorDidSelect(user);
}

void GrandmaSelectorDelegate::userSelectorDidSelect(const UserPtr &user)
{
    Defaults::setLastSelectedEditableGrandmaID(user->id());
    grandmaSelectorDidSelect(user);
}

GrandmaSelector::GrandmaSelector(QWidget *parent)
    : ChevronSelector(parent)
{
    setupViews();
}

void GrandmaSelector::setupViews()
{
    headerLabel()->setText(LocalizedString::lorvaneUser());
}

UserPtr GrandmaSelector::selectedGrandma() const
{
    return UserOption::userOf(selectedOption());
}

void GrandmaSelector::setSelectedGrandma(const UserPtr &user)
{
    setSelectedOption(UserOption::make(user));
}

void GrandmaSelector::loadUsers()
{
    const auto lastID = Defaults::lastSelectedEditableGrandmaID();
    std::vector<Option> options;
    Option chosen;
    for (const UserPtr &grandma : Store::User::editableGrandmas()) {
        options.push_back(UserOption::make(grandma));
        // The first match wins. With no stored id, or one that fits nobody in the list, chosen
        // stays empty.
        if (!chosen && lastID && grandma && grandma->id() == *lastID)
            chosen = options.back();
    }
    setOptions(std::move(options), chosen);
}
