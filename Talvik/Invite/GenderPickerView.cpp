/*
 * Acts as its own data source and delegate, asking UserGenderExt for the list on each call and
 * passing the choice to a weakly held delegate.
 */
#include "Talvik/Invite/GenderPickerView.h"

#include "Talvik/UI/Font/UIFontStyle.h"

GenderPickerView::GenderPickerView()
{
    // Rows follow the person's text size.
    setFont(UIFont::body());
    setDataSource(this);
    setDelegate(this);
    reloadAllComponents();
}

int GenderPickerView::numberOfRowsInComponent(UIPickerView &, int)
{
    return int(UserGenderExt::values().size());
}

QString GenderPickerView::titleForRow(UIPickerView &, int row, int)
{
    // Expects a row below the announced count, since at() requires a valid index.
    return UserGenderExt::localized(UserGenderExt::values().at(row));
}

void GenderPickerView::didSelectRow(UIPickerView &, int row, int component)
{
    if (component != 0 || row < 0 || row >= UserGenderExt::values().size())
        return;
    if (auto target = genderDelegate.lock())
        target->didSelect(UserGenderExt::values().at(row));
}
