#pragma once

#include "Core/API/Error/APIResultError.h"

class FeedRecentError;
class FeedItemError;
class FeedCommentsError;
class FeedSubmitCommentError;

// What a screen that loads pages of posts does with a refused page: by default it logs the error once more.
class FeedRecentErrorDelegate {
public:
    virtual ~FeedRecentErrorDelegate() = default;
    virtual void handle(const FeedRecentError &error);
};

class FeedItemErrorDelegate {
public:
    virtual ~FeedItemErrorDelegate() = default;
    virtual void handle(const FeedItemError &error) = 0;
};

class FeedCommentsErrorDelegate {
public:
    virtual ~FeedCommentsErrorDelegate() = default;
    virtual void handle(const FeedCommentsError &error) = 0;
};

class FeedSubmitCommentErrorDelegate {
public:
    virtual ~FeedSubmitCommentErrorDelegate() = default;
    virtual void handle(const FeedSubmitCommentError &error) = 0;
};

// A refused page: logged, no banner, then the delegate.
class FeedRecentError : public APIResultErrorDelegatable<FeedRecentError, FeedRecentErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    void handle(FeedRecentErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};

// A post that cannot be fetched: logged, the retrieve banner for every code, then the delegate.
class FeedItemError : public APIResultErrorDelegatable<FeedItemError, FeedItemErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    static FeedItemError postDoesNotExist() { return FeedItemError(7301); }
    void handle(FeedItemErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};

// Marking a post as seen failed: only logged.
class FeedViewedError : public APIResultErrorNonDelegatable<FeedViewedError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static FeedViewedError invalidPostId() { return FeedViewedError(7503); }
    static FeedViewedError postNotInFeed() { return FeedViewedError(7505); }
};

class FeedHideError : public APIResultErrorNonDelegatable<FeedHideError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static FeedHideError invalidPostId() { return FeedHideError(7403); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// The banner tells a post that is no longer visible from every other refusal.
class FeedDeleteError : public APIResultErrorNonDelegatable<FeedDeleteError> {
public:
    using APIResultErrorNonDelegatable::APIResultErrorNonDelegatable;
    static FeedDeleteError invalidPostId() { return FeedDeleteError(7433); }
    static FeedDeleteError userIsNotPostOwner() { return FeedDeleteError(7435); }
    static FeedDeleteError postNotVisible() { return FeedDeleteError(7437); }
    void handle(const std::source_location &at = std::source_location::current()) const override;
};

// A refused page of older comments: logged, the same banner for every code, then the delegate.
class FeedCommentsError : public APIResultErrorDelegatable<FeedCommentsError, FeedCommentsErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    static FeedCommentsError invalidPostId() { return FeedCommentsError(7801); }
    static FeedCommentsError permissionDenied() { return FeedCommentsError(7802); }
    void handle(FeedCommentsErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};

// A refused comment: logged, a banner telling an inaccessible post from every other refusal, then the delegate.
class FeedSubmitCommentError
    : public APIResultErrorDelegatable<FeedSubmitCommentError, FeedSubmitCommentErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    static FeedSubmitCommentError invalidPostId() { return FeedSubmitCommentError(7801); }
    static FeedSubmitCommentError postNotAccessible() { return FeedSubmitCommentError(7802); }
    static FeedSubmitCommentError invalidMediaId() { return FeedSubmitCommentError(7804); }
    static FeedSubmitCommentError mediaNotAccessible() { return FeedSubmitCommentError(7805); }
    void handle(FeedSubmitCommentErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};
