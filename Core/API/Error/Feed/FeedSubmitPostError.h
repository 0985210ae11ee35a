/*
 * Defines the error of a refused post submit and the protocol by which a screen hears of it.
 */
#pragma once

#include "Core/API/Error/APIResultError.h"

// Declared ahead because the delegate names the error, while the error's base takes the delegate
// as a template argument.
class FeedSubmitPostError;

class FeedSubmitPostErrorDelegate {
public:
    virtual ~FeedSubmitPostErrorDelegate() = default;
    virtual void handle(const FeedSubmitPostError &error) = 0;
};

// A refused submit: logged, the upload-failed banner for every code, then the delegate.
class FeedSubmitPostError : public APIResultErrorDelegatable<FeedSubmitPostError, FeedSubmitPostErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    static FeedSubmitPostError invalidMediaId() { return FeedSubmitPostError(7701); }
    static FeedSubmitPostError invalidVisibilityParameter() { return FeedSubmitPostError(7703); }
    static FeedSubmitPostError userIsNotMediaUploader() { return FeedSubmitPostError(7704); }
    // The form without a delegate is the inherited one: it logs and shows no banner.
    void handle(FeedSubmitPostErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};
