/*
 * Makes the picker and applies its mode, bounds and date in the constructor, so datePicker() is
 * usable before the view loads; loadView only hands over that same widget.
 */
#include "Talvik/App/Alert/DatePickerViewController.h"

DatePickerViewController::DatePickerViewController(UIDatePicker::Mode mode, const QDateTime &date,
                                                   const std::optional<QDateTime> &minimumDate,
                                                   const std::optional<QDateTime> &maximumDate)
    : picker(new UIDatePicker)
{
    picker->setDatePickerMode(mode);
    // A bound that is not given becomes an invalid QDateTime.
    picker->setMinimumDate(minimumDate.value_or(QDateTime()));
    picker->setMaximumDate(maximumDate.value_or(QDateTime()));
    picker->setDate(date);
}

void DatePickerViewController::loadView()
{
    setView(picker);
}
