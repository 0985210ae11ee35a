/*
 * Stands in for the app's whole feature layer with one object that implements fourteen feature
 * interfaces and keeps no state. `install` puts that object in the slots of the shared
 * `AppFeatures`, so calls made through those slots end here: commands return at once, yes-or-no
 * questions get false, and the few calls that must hand back an object pass the request on to the
 * app's own factories. Since nothing is remembered, an answer never depends on the calls before
 * it. A feature added to the app needs both a base class here and a line in `install`.
 */
#pragma once

#include "Core/Model/Enum/PushSubject.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Notifications/NotificationsBadgeUpdatable.h"
#include "Talvik/Settings/Dashboard/DashboardViewController.h"
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"
#include "Talvik/Videochat/VideochatSessionControl.h"

#include <memory>

// Every feature the app shell calls, doing nothing: tests of the shell put it in place of the real features, and
// override the calls they watch. A fetched invitation answers "not fetched", an open post "not shown", and no call
// screen is ever up. The feed's bell, admin button and upload header are the app's own: they only lay out.
class QuietFeatures : public NotificationsFeature,
                      public PendingPostsFeature,
                      public ShareFeature,
                      public PostDetailFeature,
                      public ContactsFeature,
                      public ContactPageFeature,
                      public ProfileFeature,
                      public InviteFeature,
                      public VideochatFeature,
                      public TidewellFeature,
                      public GamesFeature,
                      public SettingsFeature,
                      public UsageFeature,
                      public SocialNetworkFeature {
public:
    // `override` on these empty bodies ties them to the interfaces: a signature changed there
    // stops this from compiling, instead of leaving a stub that is no longer called.
    void registerPushNotifications() override { }
    void deviceRegistered() override { }
    void loadUnreadCount() override { }
    void loadNotifications() override { }
    std::shared_ptr<UIBarButtonItem> makeBarButtonItem(UIViewController &owner) override
    {
        return NotificationsBadgeUpdatable::makeBarButtonItem(owner);
    }
    // The count is dropped here, so a test about the badge's number has to override this.
    void showBadge(qint64) override { }
    void requeuePendingPosts(bool) override { }
    QWidget *makeUploadHeader(FeedTableViewController &feed) override { return makeFeedUploadHeader(feed); }
    void openShareDecision() override { }
    bool openPost(const PostDetailData &) override { return false; }
    void loadContacts(Account &) override { }
    void openContactPage(const AccountRef &, qint64) override { }
    void showContactPage(const AccountRef &, qint64) override { }
    void openUserInfo(const AccountRef &, const User &) override { }
    void openHelpfulResources() override { }
    void loadProfile(Account &) override { }
    void openProfile(const AccountRef &) override { }
    void presentProfile(const AccountRef &) override { }
    void checkInvite(const QString &) override { }
    void checkPendingInvite() override { }
    // Answers before it returns: `done(false)` runs inside the caller's own call, with no turn of
    // the event loop between. An override that leaves `done` uncalled keeps the caller waiting,
    // and an empty `done` would throw.
    void fetchInvite(const QString &, const QString &, std::function<void(bool)> done) override { done(false); }
    void openInvite() override { }
    void joinVideochat(const QString &) override { }
    void startVideochat(const User &, const std::weak_ptr<UIViewController> &) override { }
    bool reopenAnsweredCall() override { return false; }
    void routeCallPush(const Notification &, PushSubject) override { }
    // Stays false even after `joinVideochat` or `startVideochat`. A test that needs a call in
    // progress overrides this and `isCallUnderWay`, as neither follows from the other.
    bool isInCall() const override { return false; }
    bool isCallUnderWay() const override { return false; }
    void openCallScreen(const VideochatTransfer &) override { }
    std::shared_ptr<VideochatSessionControl> sessionControl() override
    {
        return VideochatSessionControl::withoutMedia();
    }
    void connectTidewell(const QString &) override { }
    void openGameRoom(const QString &, const QString &, const QString &) override { }
    void openGameCenter() override { }
    void showGameInvite(const GameInviteModel &, const std::shared_ptr<UIViewController> &) override { }
    void openGameInCall(const GameInCallData &) override { }
    bool isShowingGames() const override { return false; }
    void routeGamePush(const Notification &, PushSubject) override { }
    void openSettings() override { }
    void openIntegration(IntegrationService) override { }
    void openAdminTools(const AccountRef &) override { }
    // The shell's own callback goes to the real button; it arrives by value, so it is moved on
    // rather than copied.
    std::shared_ptr<UIBarButtonItem> makeAdminBarButtonItem(std::function<void()> onTap) override
    {
        return DashboardViewController::makeBarButtonItem(std::move(onTap));
    }
    void openUsage(const AccountRef &) override { }
    void launched(const std::optional<QUrl> &) override { }
    void opened(const QUrl &) override { }
    void refreshLink() override { }
    void checkDataAccess(UIViewController *) override { }
    void refreshLinkedAccounts(bool) override { }

    // Puts `features` in every place of the app's features.
    static void install(const std::shared_ptr<QuietFeatures> &features)
    {
        // One pointer converts to a different interface for each slot, so a subclass that records
        // calls sees those of all features in a single order, for example a post opened and then a
        // call joined. Nothing here puts the former features back: the slots keep this object
        // until something else is assigned. A null pointer would empty them all.
        AppFeatures &shared = AppFeatures::shared();
        shared.notifications = features;
        shared.pendingPosts = features;
        shared.share = features;
        shared.postDetail = features;
        shared.contacts = features;
        shared.contactPage = features;
        shared.profile = features;
        shared.invite = features;
        shared.videochat = features;
        shared.tidewell = features;
        shared.games = features;
        shared.settings = features;
        shared.usage = features;
        shared.socialNetwork = features;
    }
};
