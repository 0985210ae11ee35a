#pragma once

#include "Platform/UI/UITableViewCell.h"
#include "Talvik/App/Nib/Nibbable.h"

#include <memory>

class UILabel;
class UISwitch;

// Told of every change of the call-feedback switch; the settings screen stores the choice.
class FeedbackPrefrenceCellDelegate {
public:
    virtual ~FeedbackPrefrenceCellDelegate() = default;
    // The switch already shows the new value.
    virtual void onValueChanged(UISwitch *uiSwitch) = 0;
};

// The settings row that switches the after-call feedback question on and off: a title and a switch. It keeps
// nothing itself; every flip goes to its delegate, which it does not own.
class VideochatFeedbackCell : public UITableViewCell, public Nibbable<VideochatFeedbackCell> {
    Q_OBJECT
public:
    VideochatFeedbackCell();

    UILabel *title = nullptr;
    UISwitch *switchControl = nullptr;
    std::weak_ptr<FeedbackPrefrenceCellDelegate> delegate;

    // Leaves the switch's value as it is.
    void initialize(const QString &text, std::weak_ptr<FeedbackPrefrenceCellDelegate> cellDelegate);
    void onValueChanged(UISwitch *uiSwitch);
    // Shows the value on a later turn of the main queue, without animation.
    void handleResult(bool on);
};
