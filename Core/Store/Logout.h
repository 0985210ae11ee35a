#pragma once

#include <memory>

// The steps of logout that belong to the program rather than the data layer, answered by one object the program
// installs at start-up; the share program installs none, and logout then clears only the data layer. The upload
// queue's transfers are dropped by the data layer itself, after the web data and the badge.
class LogoutSteps {
public:
    virtual ~LogoutSteps() = default;

    // Ends the logged-in account before anything else: nothing asked for it reaches the store or a screen after.
    virtual void endAccount() = 0;
    // Ends the calls that are up, right after, while the session still signs their end requests.
    virtual void endCalls() = 0;
    // Removes the stored data of web views.
    virtual void removeWebData() = 0;
    // Sets the app icon badge to 0.
    virtual void resetBadge() = 0;

    // Replaces the program's steps; none leaves only the data layer's part.
    static void install(std::shared_ptr<LogoutSteps> steps);
};
