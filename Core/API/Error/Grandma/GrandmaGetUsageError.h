#pragma once

#include "Core/API/Error/APIResultError.h"

class GrandmaGetUsageError;

// The screen that hears of a refused usage request.
class GrandmaGetUsageDelegate {
public:
    virtual ~GrandmaGetUsageDelegate() = default;
    virtual void handle(const GrandmaGetUsageError &error) = 0;
};

// A refused "/grandma/get_usage": logged, then handed to the delegate; no banner of its own.
class GrandmaGetUsageError : public APIResultErrorDelegatable<GrandmaGetUsageError, GrandmaGetUsageDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    static GrandmaGetUsageError grandmaDoesNotExist() { return GrandmaGetUsageError(10001); }
    static GrandmaGetUsageError userNotEditorOrFA() { return GrandmaGetUsageError(10002); }
    void handle(GrandmaGetUsageDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};
