#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AccountRef;
class FeedTableViewController;
class QWidget;
class UIBarButtonItem;
class UIViewController;
class User;
class VideochatSessionControl;
class Account;
enum class IntegrationService;
struct Notification;
struct PushSubject;
struct GameInviteModel;
struct GameInCallData;
struct PostDetailData;
struct VideochatTransfer;

// What the app shell (launch, activation, the link router, the push routes, the tab bar) and one feature ask of
// another. A feature answers through its own small interface below; `AppFeatures::shared()` holds one answer per
// feature, made in `AppFeatures.cpp` from the feature's own class.

// Push permission and registration with the push channel, the unread count and the notification list.
class NotificationsFeature {
public:
    virtual ~NotificationsFeature() = default;
    virtual void registerPushNotifications() = 0;
    // The backend has registered this device: token updates it refused for want of the device go again.
    virtual void deviceRegistered() = 0;
    virtual void loadUnreadCount() = 0;
    virtual void loadNotifications() = 0;
    // The bell with the unread count on `owner`'s bar (the feed's), opening the notification list.
    virtual std::shared_ptr<UIBarButtonItem> makeBarButtonItem(UIViewController &owner) = 0;
    // Where the unread count goes besides the bell, each time it is set: the desktop's launcher entry.
    virtual void showBadge(qint64 count) = 0;
};

// Pending posts back into the upload queue: all of them after a launch, else only the share program's; and the
// feed's upload header while posts are pending (a TableHeaderViewReplaceable its button opening them), or none.
class PendingPostsFeature {
public:
    virtual ~PendingPostsFeature() = default;
    virtual void requeuePendingPosts(bool afterLaunch) = 0;
    virtual QWidget *makeUploadHeader(FeedTableViewController &feed) = 0;
};

// The sharing tab's camera-or-gallery choice, over the tab bar.
class ShareFeature {
public:
    virtual ~ShareFeature() = default;
    virtual void openShareDecision() = 0;
};

// A post in full, over the screen the person sees.
class PostDetailFeature {
public:
    virtual ~PostDetailFeature() = default;
    // False when nothing could be shown it (no window yet).
    virtual bool openPost(const PostDetailData &data) = 0;
};

// The family's contacts, stored: notices take their people and photos from them.
class ContactsFeature {
public:
    virtual ~ContactsFeature() = default;
    virtual void loadContacts(Account &account) = 0;
};

// A contact's page, opened by the person's id, and what that page opens.
class ContactPageFeature {
public:
    virtual ~ContactPageFeature() = default;
    // In a stack of its own with Done, over everything: a link or a push names the person.
    virtual void openContactPage(const AccountRef &account, qint64 userID) = 0;
    // Pushed onto the stack the person sees: a tap on a person in a post, a comment or a notice.
    virtual void showContactPage(const AccountRef &account, qint64 userID) = 0;
    virtual void openUserInfo(const AccountRef &account, const User &user) = 0;
    virtual void openHelpfulResources() = 0;
};

// The logged-in relative's own profile: loaded and stored as the current user, and its screen, shown on the stack
// the person sees (openProfile) or in a window of its own that Done closes (presentProfile, the profile link).
class ProfileFeature {
public:
    virtual ~ProfileFeature() = default;
    virtual void loadProfile(Account &account) = 0;
    virtual void openProfile(const AccountRef &account) = 0;
    virtual void presentProfile(const AccountRef &account) = 0;
};

// Invitations: one handed in by a link while logged in, one stored while logged out that the feed finds once
// someone is logged in, the e-mail login's invitation (fetched by key for the address; when it arrives the sign-up
// flow opens with it, `done` tells whether it arrived, and a failure has been shown on a banner), and the screen
// that invites someone.
class InviteFeature {
public:
    virtual ~InviteFeature() = default;
    virtual void checkInvite(const QString &token) = 0;
    virtual void checkPendingInvite() = 0;
    virtual void fetchInvite(const QString &key, const QString &email, std::function<void(bool fetched)> done) = 0;
    virtual void openInvite() = 0;
};

// Video calls: a call link joins its call; back in the foreground an answered incoming call's screen comes back; the
// call pushes, the in-call state the games ask for, and the call screen and video sessions call control asks for.
class VideochatFeature {
public:
    virtual ~VideochatFeature() = default;
    virtual void joinVideochat(const QString &token) = 0;
    // A call placed to a person from the screen `presenter` (their page, the daily summary), once the camera and
    // microphone may be used; only that screen is asked to open the feedback form after the call.
    virtual void startVideochat(const User &user, const std::weak_ptr<UIViewController> &presenter) = 0;
    // True when a call or game screen is up, so that the app does not announce the foreground.
    virtual bool reopenAnsweredCall() = 0;
    // A call push (new, cancelled, declined, answered, hung up), also one that comes while nobody is logged in.
    virtual void routeCallPush(const Notification &push, PushSubject subject) = 0;
    // A call is up with the other side connected: game pushes then leave the games to the call.
    virtual bool isInCall() const = 0;
    // A call answered or placed here is under way, its media connecting or connected: its screens are the app's own,
    // so the person counts as in the app for a game invitation.
    virtual bool isCallUnderWay() const = 0;
    // An answered incoming call's screen in the call's own window; while that call's window is up it only comes to
    // the front.
    virtual void openCallScreen(const VideochatTransfer &transfer) = 0;
    // What call control asks of the calls' video sessions (`VideochatSessionControl::current()`).
    virtual std::shared_ptr<VideochatSessionControl> sessionControl() = 0;
};

// The daily activity: a connect link pairs the tablet's account.
class TidewellFeature {
public:
    virtual ~TidewellFeature() = default;
    virtual void connectTidewell(const QString &token) = 0;
};

// Games: a games link opens its room, the feed's button the dashboard; a game invitation shows as a card over the
// given screen (the tab bar), one at a time; a call opens the room both sides play.
class GamesFeature {
public:
    virtual ~GamesFeature() = default;
    virtual void openGameRoom(const QString &game, const QString &player, const QString &room) = 0;
    virtual void openGameCenter() = 0;
    virtual void showGameInvite(const GameInviteModel &invite, const std::shared_ptr<UIViewController> &over) = 0;
    virtual void openGameInCall(const GameInCallData &data) = 0;
    // The games screen is on display.
    virtual bool isShowingGames() const = 0;
    // A game push (an invitation, its dismissal or decline, a room waiting or ended).
    virtual void routeGamePush(const Notification &push, PushSubject subject) = 0;
};

// The settings, opened at their start or at one linked service; the admin tools' button, or none while the
// relative may not use them, asked each time the feed lays out its left buttons (placed after the usage button), whose
// click runs `onTap`; and the admin tools themselves, for the given account.
class SettingsFeature {
public:
    virtual ~SettingsFeature() = default;
    virtual void openSettings() = 0;
    virtual void openIntegration(IntegrationService service) = 0;
    virtual std::shared_ptr<UIBarButtonItem> makeAdminBarButtonItem(std::function<void()> onTap) = 0;
    virtual void openAdminTools(const AccountRef &account) = 0;
};

// The tablet's usage screen, for the given account.
class UsageFeature {
public:
    virtual ~UsageFeature() = default;
    virtual void openUsage(const AccountRef &account) = 0;
};

// The social network: its kit's share of the launch (the launch link, if any) and of every link handed to the
// running program, whose answers are not used; the linked account's token sent again (an error is dropped) and
// data access asked for again, from the given screen (or none), when it has expired; and the linked-account list,
// asked for only when the last one is more than 48 hours old when `onlyWhenStale`.
class SocialNetworkFeature {
public:
    virtual ~SocialNetworkFeature() = default;
    virtual void launched(const std::optional<QUrl> &launchLink) = 0;
    virtual void opened(const QUrl &url) = 0;
    virtual void refreshLink() = 0;
    virtual void checkDataAccess(UIViewController *screen) = 0;
    virtual void refreshLinkedAccounts(bool onlyWhenStale) = 0;
};

// One answer per feature; never null. Tests put their own in place.
struct AppFeatures {
    std::shared_ptr<NotificationsFeature> notifications;
    std::shared_ptr<PendingPostsFeature> pendingPosts;
    std::shared_ptr<ShareFeature> share;
    std::shared_ptr<PostDetailFeature> postDetail;
    std::shared_ptr<ContactsFeature> contacts;
    std::shared_ptr<ContactPageFeature> contactPage;
    std::shared_ptr<ProfileFeature> profile;
    std::shared_ptr<InviteFeature> invite;
    std::shared_ptr<VideochatFeature> videochat;
    std::shared_ptr<TidewellFeature> tidewell;
    std::shared_ptr<GamesFeature> games;
    std::shared_ptr<SettingsFeature> settings;
    std::shared_ptr<UsageFeature> usage;
    std::shared_ptr<SocialNetworkFeature> socialNetwork;

    // Made on first use: the launch asks for it before it makes the first screen.
    static AppFeatures &shared();
};
