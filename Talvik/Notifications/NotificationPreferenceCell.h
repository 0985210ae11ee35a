#pragma once

#include "Core/Model/Enum/NotificationType.h"
#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <memory>
#include <optional>

class UILabel;
class UISwitch;

class NotificationPreferenceCellDelegate {
public:
    virtual ~NotificationPreferenceCellDelegate() = default;
    virtual void onValueChanged(NotificationType::Push forType, UISwitch *uiSwitch) = 0;
};

// One push preference in settings: its title and a switch. The settings screen owns the value; the cell relays the
// person's change and shows what it is told.
class NotificationPreferenceCell : public UITableViewCell, public Nibbable<NotificationPreferenceCell> {
    Q_OBJECT
public:
    NotificationPreferenceCell();

    void initialize(NotificationType::Push type, const QString &title,
                    const std::shared_ptr<NotificationPreferenceCellDelegate> &delegate);
    // Shows the state without animation, on the main queue, in the order of the calls.
    void handleResult(bool on);

    UILabel *title = nullptr;
    UISwitch *switchControl = nullptr;

private:
    void onValueChanged();

    std::optional<NotificationType::Push> type;
    std::shared_ptr<NotificationPreferenceCellDelegate> delegate;
};
