/*
 * Draws one calendar day as a centred number on a rounded background, both coloured by a usage
 * level. The constructor starts the cell in its loading look, and each later initialize() sets
 * both colours afresh, so a reused cell keeps nothing of its earlier level.
 */
#include "Talvik/Usage/UsageCalendarDateCell.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UILayer.h"

#include <QVBoxLayout>

UsageCalendarDateCell::UsageCalendarDateCell(QWidget *parent)
    : MonthGridCell(parent)
    , dayOfMonthLabel(new UILabel(QString(), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dayOfMonthLabel);
    dayOfMonthLabel->setTextAlignment(Qt::AlignCenter);
    dayOfMonthLabel->setFont(UIFont::preferredFont(UIFont::TextStyle::footnote));
    // Room for two digits at any text size, and a square-ish day.
    const int side = QFontMetrics(dayOfMonthLabel->font()).height() + 12;
    // The height follows the font: a font 16 high gives a cell 28 high. The width stays free.
    setFixedHeight(side);
    UILayer::of(this)->setCornerRadius(6);
    initialize(UsageLevel::loading);
}

void UsageCalendarDateCell::initialize(UsageLevel usageLevel)
{
    level = usageLevel;
    // Both colours start out transparent: a day outside the month changes neither, so its number
    // is not seen while the cell keeps its place.
    QColor background = Qt::transparent;
    QColor text = Qt::transparent;
    switch (usageLevel) {
    case UsageLevel::pastCurrentDay:
        text = UIColor::usageCalendarCellPastCurrentDayText();
        break;
    case UsageLevel::loading:
        background = UIColor::skeletonBlue();
        break;
    case UsageLevel::notCurrentMonth:
        break;
    case UsageLevel::none:
        text = UIColor::usageCalendarCellNoneText();
        break;
    case UsageLevel::moderate:
        background = UIColor::usageCalendarCellModerateBackground();
        text = UIColor::usageCalendarCellModerateText();
        break;
    case UsageLevel::high:
        background = UIColor::usageCalendarCellHighBackground();
        text = UIColor::usageCalendarCellHighText();
        break;
    }
    UILayer::of(this)->setBackgroundColor(background);
    dayOfMonthLabel->setTextColor(text);
}
