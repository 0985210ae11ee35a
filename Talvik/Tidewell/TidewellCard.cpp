/*
 * Builds the shared layout of a card in steps that depend on each other. The build function
 * installs the layout on the card and returns pointers to its pieces; addDetails uses those to
 * place a box under the main line, and addRow fills the box's layout. The widgets get Qt parents,
 * so the returned pointers do not own anything and are valid only as long as the card lives.
 */
#include "Talvik/Tidewell/TidewellCard.h"

#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILayer.h"
#include "Talvik/UI/Text/StyledLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace TidewellCard {

Parts build(QWidget *card, bool withChartButton)
{
    Parts parts;
    UILayer::of(card)->setBackgroundColor(Qt::white);
    UILayer::of(card)->setCornerRadius(12);
    // This becomes the card's own layout. A widget can have just one, so build must run once per
    // card, on a widget without a layout.
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    parts.icon = new UIImageView(UIImage(), card);
    parts.icon->setFixedSize(28, 28);
    parts.mainLabel = new StyledLabel(QString(), card);
    parts.mainLabel->setTextStyle(QStringLiteral("Title3"));
    parts.mainLabel->setNumberOfLines(0);
    top->addWidget(parts.icon, 0, Qt::AlignVCenter);
    top->addWidget(parts.mainLabel, 1);
    // Without the button parts.chartButton stays null, so callers that pass false must not use it.
    if (withChartButton) {
        parts.chartButton = new UIButton(card);
        parts.chartButton->setImage(UIImage::named(QStringLiteral("ic_chart")));
        parts.chartButton->setFixedSize(36, 36);
        top->addWidget(parts.chartButton, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);
    parts.details = new QVBoxLayout;
    // The left margin is the icon's width plus the spacing of the top line, 28 + 10 = 38, so the
    // details start under the main label. Change the three together.
    parts.details->setContentsMargins(38, 0, 0, 0);
    parts.details->setSpacing(6);
    column->addLayout(parts.details);
    return parts;
}

QWidget *addDetails(QWidget *card, const Parts &parts, QVBoxLayout **rows)
{
    auto *box = new QWidget(card);
    *rows = new QVBoxLayout(box);
    (*rows)->setContentsMargins(0, 0, 0, 0);
    (*rows)->setSpacing(6);
    // Hiding this box hides all its rows, while each row keeps its own hidden flag for when the
    // box shows again.
    parts.details->addWidget(box);
    return box;
}

// Both out pointers are written without a check, so they must not be null.
QWidget *addRow(QWidget *parent, QVBoxLayout *into, UIImageView **icon, StyledLabel **label)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    *icon = new UIImageView(UIImage(), row);
    (*icon)->setFixedSize(18, 18);
    *label = new StyledLabel(QString(), row);
    (*label)->setTextStyle(QStringLiteral("Subheadline"));
    (*label)->setNumberOfLines(0);
    line->addWidget(*icon, 0, Qt::AlignVCenter);
    line->addWidget(*label, 1);
    into->addWidget(row);
    return row;
}

} // namespace TidewellCard
