#pragma once

#include <functional>

// The steps of logout that belong to subsystems outside the data layer. Each is plugged in by its owner at start-up;
// a step nobody plugged in is skipped.
namespace LogoutHooks {

enum class Step {
    // Ends the logged-in account before anything else: nothing asked for it reaches the store or a screen after.
    endAccount,
    // Ends the calls that are up, first of all, while the session still signs their end requests.
    endCalls,
    // Removes the stored data of web views.
    removeWebData,
    // Sets the app icon badge to 0 (the app only; the share program plugs in nothing).
    resetBadge,
    // Drops the transfers of the upload queue (the records and captions go with the store's objects).
    cancelUploads,
};

void set(Step step, std::function<void()> action);

} // namespace LogoutHooks
