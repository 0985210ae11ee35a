/*
 * Builds a row with a radio picture beside wrapping text and switches it between ticked and
 * unticked, enabled and disabled. The picture follows isChosen only when toggleRadio runs, so code
 * that sets the flag has to call it afterwards, as clearCell does. Enabling and disabling change
 * the colours and leave the choice as it was.
 */
#include "Talvik/Videochat/Screens/UICheckmarkCell.h"

#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"

#include <QHBoxLayout>

UICheckmarkCell::UICheckmarkCell()
{
    setSelectionStyle(SelectionStyle::none);
    radioToggle = new UIImageView(UIImage::named(QStringLiteral("radio_unselected")), contentView());
    radioToggle->setContentMode(UIImageView::ContentMode::scaleAspectFit);
    // The picture grows with the body font: a 17-pixel font gives a 23-pixel square.
    const int side = UIFont::preferredFont(UIFont::TextStyle::body).pixelSize() + 6;
    radioToggle->setFixedSize(side, side);
    label = new UILabel(QString(), contentView());
    label->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    label->setWordWrap(true);
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    row->addWidget(radioToggle, 0, Qt::AlignVCenter);
    row->addWidget(label, 1);
}

void UICheckmarkCell::initialize(const QString &text, QualityType qualityType)
{
    label->setText(text);
    type = qualityType;
}

void UICheckmarkCell::enableCell()
{
    setEnabled(true);
    label->setTextColor(Qt::black);
    // A default QColor is invalid and names no colour, so it replaces the disabled tint.
    radioToggle->setTintColor(QColor());
}

void UICheckmarkCell::disableCell()
{
    setEnabled(false);
    label->setTextColor(UIColor::cellStateDisabled());
    radioToggle->setTintColor(UIColor::cellStateDisabled());
}

void UICheckmarkCell::clearCell()
{
    isChosen = false;
    toggleRadio();
}

void UICheckmarkCell::toggleRadio()
{
    radioToggle->setImage(
        UIImage::named(isChosen ? QStringLiteral("radio_selected") : QStringLiteral("radio_unselected")));
}
