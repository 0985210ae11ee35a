#pragma once

#include "Core/API/Error/APIResultError.h"

#include <optional>

class DateSummaryError;

// The day page's side of a failed summary.
class DateSummaryErrorDelegate {
public:
    virtual ~DateSummaryErrorDelegate() = default;
    virtual void handle(const DateSummaryError &error) = 0;
};

// "/connect/date_summary": logs, then tells the page.
class DateSummaryError : public APIResultErrorDelegatable<DateSummaryError, DateSummaryErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    static DateSummaryError grandmaDoesNotExist() { return DateSummaryError(5732); }
    void handle(DateSummaryErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override
    {
        handle(at);
        if (delegate)
            delegate->handle(*this);
    }
};

// "/connect/date_steps_detail"
class DateStepsDetailError : public APIResultErrorNonDelegatable<DateStepsDetailError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static DateStepsDetailError grandmaDoesNotExist() { return DateStepsDetailError(5742); }
};

// "/connect/date_sleep_detail": the backend uses the steps detail's code here too.
class DateSleepDetailError : public APIResultErrorNonDelegatable<DateSleepDetailError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static DateSleepDetailError grandmaDoesNotExist() { return DateSleepDetailError(5742); }
};

// "/connect/grandma_from_token"
class GrandmaFromTokenError : public APIResultErrorNonDelegatable<GrandmaFromTokenError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static GrandmaFromTokenError grandmaDoesNotExist() { return GrandmaFromTokenError(5762); }
    static GrandmaFromTokenError invalidToken() { return GrandmaFromTokenError(5763); }
    static GrandmaFromTokenError invalidTokenUser() { return GrandmaFromTokenError(5764); }
    static GrandmaFromTokenError usersDoNotMatch() { return GrandmaFromTokenError(5765); }
};

// "/connect/grandmas_list"
class GrandmasListError : public APIResultErrorNonDelegatable<GrandmasListError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
};

namespace Platform {
struct RequestError;
}

namespace ConnectErrorsExt {
// The result code under which a failed /connect/ request is handled. A reply that did not decode is logged here as
// a decoding failure with its key path and gives none, as does a failure without a readable code.
std::optional<qint64> resultCode(const Platform::RequestError &error,
                                 const std::source_location &at = std::source_location::current());
} // namespace ConnectErrorsExt
