#pragma once

#include <memory>

struct AnalyticsEvent;
class UIAlertController;

// Calling the support line: logs the event, then dials through the desktop's handler of "tel:" links; a desktop
// without one shows the number, selectable, with a copy action. A stored number that is no phone number is neither
// dialled nor shown: a banner says the call cannot be made.
class SupportCallable {
public:
    virtual ~SupportCallable() = default;
    void callSupport(const AnalyticsEvent &event);

private:
    // The number's alert while it shows: a second click (a double click) brings no second alert.
    std::weak_ptr<UIAlertController> shownNumber;
};
