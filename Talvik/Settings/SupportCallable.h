#pragma once

#include <memory>

struct AnalyticsEvent;
class UIAlertController;

// Calling the support line: logs the event, then dials through the desktop's handler of "tel:" links; a desktop
// without one shows the number, selectable, with a copy action.
class SupportCallable {
public:
    virtual ~SupportCallable() = default;
    void callSupport(const AnalyticsEvent &event);

private:
    // The number's alert while it shows: a second click (a double click) brings no second alert.
    std::weak_ptr<UIAlertController> shownNumber;
};
