#include "Platform/UI/UIDatePicker.h"

#include <QDateTimeEdit>
#include <QVBoxLayout>

UIDatePicker::UIDatePicker(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    editor = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    editor->setCalendarPopup(true);
    column->addWidget(editor);
    connect(editor, &QDateTimeEdit::dateTimeChanged, this, [this]() {
        if (!settingInCode)
            emit valueChanged();
    });
    setDatePickerMode(mode);
}

void UIDatePicker::setDatePickerMode(Mode value)
{
    mode = value;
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
}

void UIDatePicker::setMaximumDate(const QDateTime &date)
{
    if (date.isValid())
        editor->setMaximumDateTime(date);
    else
        editor->clearMaximumDateTime();
}
