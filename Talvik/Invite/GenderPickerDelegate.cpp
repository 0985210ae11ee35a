/*
 * Fills a wheel from names cached at construction and copies the chosen one into a text field set
 * from outside.
 */
#include "Talvik/Invite/GenderPickerDelegate.h"

#include "Core/Model/Enum/UserGender.h"

#include <QLineEdit>

GenderPickerDelegate::GenderPickerDelegate()
{
    for (UserGender gender : UserGenderExt::values())
        names << UserGenderExt::localized(gender);
}

int GenderPickerDelegate::numberOfRowsInComponent(UIPickerView &, int)
{
    return int(names.size());
}

QString GenderPickerDelegate::titleForRow(UIPickerView &, int row, int)
{
    return names.value(row);
}

void GenderPickerDelegate::didSelectRow(UIPickerView &, int row, int)
{
    // The pointer turns null when the field is destroyed, so a late choice does nothing.
    if (destinationTextField && row >= 0 && row < names.size())
        destinationTextField->setText(names.at(row));
}
