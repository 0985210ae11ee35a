#include "Talvik/Notifications/NotificationPreferenceCell.h"

#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UISwitch.h"

#include <QHBoxLayout>
#include <QPointer>

NotificationPreferenceCell::NotificationPreferenceCell()
{
    title = new UILabel(QString(), contentView());
    title->setFont(UIFont::preferredFont(UIFont::TextStyle::body));
    title->setWordWrap(true);
    switchControl = new UISwitch(contentView());
    auto *row = new QHBoxLayout(contentView());
    row->setContentsMargins(20, 10, 20, 10);
    row->addWidget(title, 1);
    row->addWidget(switchControl, 0, Qt::AlignVCenter);
    connect(switchControl, &UISwitch::valueChanged, this, [this] { onValueChanged(); });
}

void NotificationPreferenceCell::initialize(NotificationType::Push newType, const QString &text,
                                            const std::shared_ptr<NotificationPreferenceCellDelegate> &newDelegate)
{
    type = newType;
    delegate = newDelegate;
    title->setText(text);
    switchControl->setOnTintColor(UIColor::brand());
}

void NotificationPreferenceCell::handleResult(bool on)
{
    QPointer<UISwitch> control(switchControl);
    MainQueue::async([control, on] {
        if (control)
            control->setOn(on, false);
    });
}

void NotificationPreferenceCell::onValueChanged()
{
    // Without a preference and someone to tell, a change cannot be reported.
    if (type && delegate)
        delegate->onValueChanged(*type, switchControl);
}
