/*
 * Keeps one date and time in an editor and shows its day on a month calendar. A day picked on the
 * calendar goes to the editor, whose change signal then updates the calendar and reports the new
 * value. The mode decides which of the two is visible, but the value is read from and written to
 * the editor in every mode.
 */
#include "Platform/UI/UIDatePicker.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QVBoxLayout>

UIDatePicker::UIDatePicker(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    editor = new QDateTimeEdit(Platform::DateFormatEnvironment::now().toLocalTime(), this);
    editor->setCalendarPopup(true);
    column->addWidget(editor);
    calendar = new QCalendarWidget(this);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    column->addWidget(calendar);
    // The editor holds the value; the calendar shows it and hands the person's choice to it.
    connect(editor, &QDateTimeEdit::dateTimeChanged, this, [this]() {
        // Without the blocker, selecting the day here would raise selectionChanged and write back
        // to the editor in the middle of its own change.
        const QSignalBlocker quiet(calendar);
        calendar->setSelectedDate(editor->date());
        if (!settingInCode)
            emit valueChanged();
    });
    connect(calendar, &QCalendarWidget::selectionChanged, this,
            [this]() { editor->setDate(calendar->selectedDate()); });
    calendar->setSelectedDate(editor->date());
    setDatePickerMode(mode);
}

void UIDatePicker::setDatePickerMode(Mode value)
{
    mode = value;
    // Hidden or not, the editor still holds the value that date() returns.
    editor->setVisible(mode != Mode::date);
    calendar->setVisible(mode == Mode::date);
    switch (mode) {
    case Mode::time:
        editor->setDisplayFormat(QStringLiteral("HH:mm"));
        break;
    case Mode::date:
        editor->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        break;
    case Mode::dateAndTime:
        editor->setDisplayFormat(QStringLiteral("d MMM yyyy HH:mm"));
        break;
    }
}

QDateTime UIDatePicker::date() const
{
    return editor->dateTime();
}

void UIDatePicker::setDate(const QDateTime &date, bool)
{
    // The editor signals its change before setDateTime returns, so the flag covers just this call;
    // the calendar still follows.
    settingInCode = true;
    editor->setDateTime(date);
    settingInCode = false;
}

void UIDatePicker::setMinimumDate(const QDateTime &date)
{
    if (date.isValid())
        editor->setMinimumDateTime(date);
    else
        editor->clearMinimumDateTime();
    // The calendar may move its selection to stay within the new range; blocked, that move does
    // not come back to the editor as a choice.
    const QSignalBlocker quiet(calendar);
    calendar->setDateRange(editor->minimumDate(), editor->maximumDate());
}

void UIDatePicker::setMaximumDate(const QDateTime &date)
{
    if (date.isValid())
        editor->setMaximumDateTime(date);
    else
        editor->clearMaximumDateTime();
    const QSignalBlocker quiet(calendar);
    calendar->setDateRange(editor->minimumDate(), editor->maximumDate());
}
