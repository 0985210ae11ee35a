#pragma once

#include <QDateTime>
#include <QWidget>

class QCalendarWidget;
class QDateTimeEdit;

// Date and time entry; valueChanged follows a change by the user. Dates alone are picked on a month calendar, the
// desktop's counterpart of the date wheel.
class UIDatePicker : public QWidget {
    Q_OBJECT
public:
    enum class Mode { time, date, dateAndTime };

    explicit UIDatePicker(QWidget *parent = nullptr);

    Mode datePickerMode() const { return mode; }
    void setDatePickerMode(Mode mode);
    QDateTime date() const;
    void setDate(const QDateTime &date, bool animated = false);
    // An invalid date leaves that side open.
    void setMinimumDate(const QDateTime &date);
    void setMaximumDate(const QDateTime &date);

signals:
    void valueChanged();

private:
    Mode mode = Mode::dateAndTime;
    QDateTimeEdit *editor = nullptr;
    QCalendarWidget *calendar = nullptr;
    bool settingInCode = false;
};
