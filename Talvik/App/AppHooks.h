#pragma once

#include <QString>
#include <QUrl>

#include <any>
#include <functional>
#include <optional>

class UIViewController;

// The steps of the app shell that belong to features built later. Each feature fills its hook when it lands; a
// hook nobody filled is skipped (or answers its stated default).
struct AppHooks {
    // Push permission and registration with the push channel.
    std::function<void()> registerPushNotifications;
    // Pending posts back into the upload queue: all of them after a launch, else only the share program's.
    std::function<void(bool afterLaunch)> requeuePendingPosts;
    // The unread notification count, and the whole notification list.
    std::function<void()> loadUnreadCount;
    std::function<void()> loadNotifications;
    // The logged-in relative's profile (stored as the current user) and contacts.
    std::function<void()> loadProfile;
    std::function<void()> loadContacts;
    // The linked-account list; `onlyWhenStale` asks only when the last list is more than 48 hours old.
    std::function<void(bool onlyWhenStale)> refreshLinkedAccounts;
    // Back in the foreground: reopens an answered incoming call's screen. True when a call or game screen is up,
    // so that the app does not announce the foreground.
    std::function<bool()> reopenAnsweredCall;
    // The link router's feature steps.
    std::function<void(const QString &token)> checkInvite;
    std::function<void(const QString &token)> joinVideochat;
    std::function<void(const QString &token)> connectTidewell;
    std::function<void(const QString &game, const QString &player, const QString &room)> openGameRoom;
    // Opens a feature's flow over everything, by storyboard name ("Settings", "ContactDetail", "PostDetail" with a
    // stored post's id, "Invite", "Profile", "Usage"), handing it the object.
    std::function<void(const QString &storyboard, const std::any &object)> presentStoryboard;
    // The e-mail login's invitation: fetches it by key for the address and, when it arrives, opens the sign-up flow
    // with it; `done` tells whether it arrived.
    std::function<void(const QString &key, const QString &email, std::function<void(bool fetched)> done)> fetchInvite;
    // The sharing tab's camera-or-gallery choice, and a game invitation card, over the tab bar.
    std::function<void()> openShareDecision;
    std::function<void(const std::any &invite)> showGameInvite;

    // The social-network kit's share of the launch (the launch link, if any) and of every link handed to the
    // running program; what it answers is not used.
    std::function<void(const std::optional<QUrl> &launchLink)> socialNetworkLaunched;
    std::function<void(const QUrl &url)> socialNetworkOpened;
    // The linked social-network account: resends the kit's current token (an error is dropped), and asks again for
    // data access from the given screen (or none) when it has expired.
    std::function<void()> refreshSocialNetworkLink;
    std::function<void(UIViewController *screen)> checkSocialNetworkDataAccess;

    static AppHooks &shared();
};
