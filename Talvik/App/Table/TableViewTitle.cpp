/*
 * Builds a large title for a table from one wrapping label inside fixed margins, and lets its text
 * be set or cleared afterwards.
 */
#include "Talvik/App/Table/TableViewTitle.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QVBoxLayout>

TableViewTitle::TableViewTitle()
{
    auto *label = new StyledLabel(QString(), this);
    label->setTextStyle(QStringLiteral("LargeTitleBold"));
    label->setTextColor(UIColor::textGrayDarkest());
    label->setNumberOfLines(0);
    title = label;
    auto *column = new QVBoxLayout(this);
    // The bottom margin is half the others, which keeps the title closer to what follows it.
    column->setContentsMargins(16, 16, 16, 8);
    column->addWidget(label);
}

void TableViewTitle::initialize(const std::optional<QString> &text)
{
    if (title)
        title->setText(text.value_or(QString()));
}
