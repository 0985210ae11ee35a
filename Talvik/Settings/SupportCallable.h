#pragma once

struct AnalyticsEvent;

// Calling the support line: logs the event, then dials through the desktop's handler of "tel:" links; a desktop
// without one shows the number, selectable, with a copy action.
class SupportCallable {
public:
    virtual ~SupportCallable() = default;
    void callSupport(const AnalyticsEvent &event);
};
