/*
 * Builds the settings row and carries the switch's value both ways. A flip goes from the switch's
 * valueChanged signal through onValueChanged to the delegate that initialize sets; a stored value
 * comes back through handleResult.
 */
#include "Talvik/Videochat/Screens/VideochatFeedbackCell.h"

#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UISwitch.h"

#include <QHBoxLayout>
#include <QPointer>

VideochatFeedbackCell::VideochatFeedbackCell()
{
    setSelectionStyle(SelectionStyle::none);
    title = new UILabel(QString(), contentView());
    title->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    title->setWordWrap(true);
    switchControl = new UISwitch(contentView());
    switchControl->setAccessibleName(title->text());
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(20, 10, 20, 10);
    row->addWidget(title, 1);
    row->addWidget(switchControl, 0, Qt::AlignVCenter);
    connect(switchControl, &UISwitch::valueChanged, this, [this] { onValueChanged(switchControl); });
}

void VideochatFeedbackCell::initialize(const QString &text, std::weak_ptr<FeedbackPrefrenceCellDelegate> cellDelegate)
{
    delegate = std::move(cellDelegate);
    title->setText(text);
    switchControl->setAccessibleName(text);
    switchControl->setOnTintColor(UIColor::brand());
}

void VideochatFeedbackCell::onValueChanged(UISwitch *uiSwitch)
{
    // lock() gives null once the delegate is gone, and the flip is dropped; otherwise the pointer
    // keeps it alive during the call.
    if (auto told = delegate.lock())
        told->onValueChanged(uiSwitch);
}

void VideochatFeedbackCell::handleResult(bool on)
{
    // The row may be deleted before the queued block runs; the QPointer then turns null and the
    // block does nothing.
    QPointer<UISwitch> shown(switchControl);
    MainQueue::async([shown, on] {
        if (shown)
            shown->setOn(on, false);
    });
}
