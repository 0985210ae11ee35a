/*
 * Pairs the errors of the link requests with the delegates that react to them. An error's handle()
 * does the general reporting itself and then calls the delegate with a reference to itself, so a
 * screen has to add just its own reaction.
 */
#pragma once

#include "Core/API/Error/APIResultError.h"

// The delegates name the errors in their signatures, and the errors name the delegates as template
// arguments; these declarations break that circle.
class LinkFacebookError;
class LinkListError;
class LinkDisableError;

class LinkFacebookErrorDelegate {
public:
    virtual ~LinkFacebookErrorDelegate() = default;
    // Pure virtual, so an implementer has to decide what a refusal means for it. The reference is
    // to the error being handled; copy it to keep it for longer.
    virtual void handle(const LinkFacebookError &error) = 0;
};

// The server refused the network's token: logged, announced as `facebookFailure` with the error, then the delegate.
class LinkFacebookError : public APIResultErrorDelegatable<LinkFacebookError, LinkFacebookErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    static LinkFacebookError facebookError() { return LinkFacebookError(7101); }
    static LinkFacebookError invalidToken() { return LinkFacebookError(7102); }
    static LinkFacebookError invalidApplication() { return LinkFacebookError(7104); }
    static LinkFacebookError insufficientPermissions() { return LinkFacebookError(7109); }
    // The delegate may be null. The default location is evaluated at the call, so it names the
    // caller's line.
    void handle(LinkFacebookErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};

class LinkListErrorDelegate {
public:
    virtual ~LinkListErrorDelegate() = default;
    virtual void handle(const LinkListError &error) = 0;
};

// The list failed: logged, a banner, then the delegate.
class LinkListError : public APIResultErrorDelegatable<LinkListError, LinkListErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    // The using-declaration keeps the one-argument handle() visible beside this overload, which
    // would otherwise hide it; the implementation calls it.
    void handle(LinkListErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};

class LinkDisableErrorDelegate {
public:
    virtual ~LinkDisableErrorDelegate() = default;
    virtual void handle(const LinkDisableError &error) = 0;
};

// Switching a link off failed: logged, a banner, then the delegate.
class LinkDisableError : public APIResultErrorDelegatable<LinkDisableError, LinkDisableErrorDelegate> {
public:
    using APIResultErrorDelegatable::APIResultErrorDelegatable;
    using APIResultErrorDelegatable::handle;
    // Has no text of its own: 3303 shows the same disabling banner as other codes.
    static LinkDisableError linkIdInvalid() { return LinkDisableError(3303); }
    void handle(LinkDisableErrorDelegate *delegate,
                const std::source_location &at = std::source_location::current()) const override;
};
