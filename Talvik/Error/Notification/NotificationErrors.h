/*
 * Covers the refusals of the notification list and its settings. A failed page is handled by the
 * inherited handle(at) and then offered to the delegate, whose default can be overridden by the
 * screen.
 */
#pragma once

#include "Core/API/Error/APIResultError.h"

class NotificationListError;

// The list screen's side of a failed page; by default it only logs.
class NotificationListErrorDelegate {
public:
    virtual ~NotificationListErrorDelegate() = default;
    virtual void handle(const NotificationListError &error);
};

class NotificationListError : public APIResultErrorDelegatable<NotificationListError, NotificationListErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    void handle(NotificationListErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override
    {
        // Runs before the null check, so a page that fails without a delegate is still handled.
        handle(at);
        if (delegate)
            delegate->handle(*this);
    }
};

// Defined after NotificationListError because the call needs the complete type, and inline because
// it stands in a header. It passes no delegate on, so it does not call itself again.
inline void NotificationListErrorDelegate::handle(const NotificationListError &error)
{
    error.handle();
}

// Shows the same banner whatever the code.
class NotificationSetPreferenceError : public APIResultErrorNonDelegatable<NotificationSetPreferenceError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static NotificationSetPreferenceError keyDoesNotExist() { return NotificationSetPreferenceError(8015); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};
