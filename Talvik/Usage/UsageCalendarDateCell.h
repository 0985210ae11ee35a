#pragma once

#include "Platform/Services/MonthGridView.h"

class UILabel;

// One day of a monthly usage calendar: its number on a background coloured by the day's usage.
class UsageCalendarDateCell : public Platform::MonthGridCell {
    Q_OBJECT
public:
    enum class UsageLevel { pastCurrentDay, loading, notCurrentMonth, none, moderate, high };

    explicit UsageCalendarDateCell(QWidget *parent = nullptr);

    UILabel *dayOfMonthLabel = nullptr;

    void initialize(UsageLevel usageLevel);
    UsageLevel usageLevel() const { return level; }

private:
    UsageLevel level = UsageLevel::loading;
};
