/*
 * Lays out the title above the selector and passes selection calls straight through to the
 * selector, which alone holds the chosen user. The header keeps no copy, so what it returns is the
 * selector's state at that moment.
 */
#include "Talvik/Usage/UsageTableHeaderView.h"

#include "Core/Localization/Categories/Usage.h"
#include "Talvik/Contacts/GrandmaSelector.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

UsageTableHeaderView::UsageTableHeaderView(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(12);
    titleLabel = new StyledLabel(LocalizedString::Usage::title(), this);
    titleLabel->setTextStyle(QStringLiteral("Title2"));
    titleLabel->setNumberOfLines(0);
    grandmaSelector = new GrandmaSelector(this);
    column->addWidget(titleLabel);
    column->addWidget(grandmaSelector);
}

UsageTableHeaderView *UsageTableHeaderView::with(WeakDelegate<ChevronSelectorDelegate> grandmaSelectorDelegate)
{
    auto *header = root();
    // The delegate is set before the users load, because the selection made during loading is
    // reported at once and would otherwise reach nobody.
    header->grandmaSelector->delegate = std::move(grandmaSelectorDelegate);
    header->grandmaSelector->loadUsers();
    return header;
}

UserPtr UsageTableHeaderView::selectedGrandma() const
{
    return grandmaSelector->selectedGrandma();
}

void UsageTableHeaderView::setSelectedGrandma(const UserPtr &user)
{
    grandmaSelector->setSelectedGrandma(user);
}

void UsageTableHeaderView::loadUsers()
{
    grandmaSelector->loadUsers();
}
