#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class StyledLabel;
class UIButton;
class UIImageView;

// The frame the day page's cards share: a white rounded card with an icon, a main line, a chart button at the end
// of that line, and rows of detail below.
namespace TidewellCard {

struct Parts {
    UIImageView *icon = nullptr;
    StyledLabel *mainLabel = nullptr;
    UIButton *chartButton = nullptr;
    QVBoxLayout *details = nullptr;
};

// Lays the card out in `card`; the chart button only when asked for.
Parts build(QWidget *card, bool withChartButton);

// The card's box of detail rows, under its main line, shown and hidden as one; its rows go into `rows`.
QWidget *addDetails(QWidget *card, const Parts &parts, QVBoxLayout **rows);

// A detail row (an icon and a text) added to `into`; its widget is returned for showing and hiding.
QWidget *addRow(QWidget *parent, QVBoxLayout *into, UIImageView **icon, StyledLabel **label);

} // namespace TidewellCard
