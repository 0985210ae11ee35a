/*
 * Connects the feature interfaces to the classes that do the work. The small adapters here keep no
 * state and forward each call to a service, a store or a screen, while larger features bring their
 * own implementing class. AppFeatures::shared() builds the whole set once, on first use, and
 * installs the call, logout and account parts in the same step, so that first call has effects
 * beyond filling the table.
 */
#include "Talvik/App/AppFeatures.h"

#include "Core/Model/PendingPost.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppLogoutSteps.h"
#include "Talvik/App/Presentation/VisibleScreen.h"
#include "Talvik/Contacts/ContactPage.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Games/Games.h"
#include "Talvik/Invite/Invitations.h"
#include "Talvik/Notifications/NotificationsBadgeUpdatable.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/PostDetail/PostDetailStoryboard.h"
#include "Talvik/PostDetail/PostDetailViewController.h"
#include "Talvik/Settings/Integration/SocialNetwork.h"
#include "Talvik/Settings/SettingsStoryboard.h"
#include "Talvik/Share/Entry/ShareDecisionViewController.h"
#include "Talvik/Tidewell/TidewellConnect.h"
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"
#include "Talvik/Usage/UsageStoryboard.h"
#include "Talvik/Videochat/VideochatCalls.h"

namespace {

class Notifications : public NotificationsFeature {
public:
    void registerPushNotifications() override { PushService::shared().registerPushNotifications(); }
    void deviceRegistered() override { PushService::shared().resendRefusedTokens(); }
    void loadUnreadCount() override { Store::Notification::loadUnreadCount(); }
    void loadNotifications() override { Store::Notification::loadNotifications(); }
    std::shared_ptr<UIBarButtonItem> makeBarButtonItem(UIViewController &owner) override
    {
        return NotificationsBadgeUpdatable::makeBarButtonItem(owner);
    }
    void showBadge(qint64 count) override { PushService::shared().desktop().setBadge(count); }
};

class PendingPosts : public PendingPostsFeature {
public:
    void requeuePendingPosts(bool afterLaunch) override
    {
        // Runs in both cases and before any requeue, so transfers that have ended are dropped
        // before posts go back into the queue.
        MediaUploadManager::shared().dropEndedShareTransfers();
        if (afterLaunch) {
            // What the transfers of the last run left is settled first, so that nothing is uploaded twice.
            MediaUploadManager::shared().resume();
            PendingPost::requeueAll();
        } else {
            // Outside a launch resume() is not called and only this narrower set of posts is
            // queued again.
            PendingPost::requeueFromOmbrine();
        }
    }
    QWidget *makeUploadHeader(FeedTableViewController &feed) override { return makeFeedUploadHeader(feed); }
};

class Share : public ShareFeature {
public:
    void openShareDecision() override { ShareDecisionViewController::open(); }
};

class PostDetail : public PostDetailFeature {
public:
    bool openPost(const PostDetailData &data) override
    {
        auto detail = PostDetailStoryboard::storyboard()->instantiate<PostDetailViewController>();
        // Set before the screen is shown, so that it has its post by the time it appears.
        detail->data = data;
        return VisibleScreen::show(detail);
    }
};

class Contacts : public ContactsFeature {
public:
    // Works on the account passed in, not on whichever one is current.
    void loadContacts(Account &account) override { account.contacts().reload(); }
};

// Opened by a link, the usage screen comes in a window of its own, with Done.
class UsageScreens : public UsageFeature {
public:
    void openUsage(const AccountRef &account) override { UsageStoryboard::present(account); }
};

} // namespace

AppFeatures &AppFeatures::shared()
{
    // A function-local static is initialised once, even with several threads calling. Nothing run
    // inside this lambda may call AppFeatures::shared(), since re-entering the initialisation is
    // undefined behaviour; constructors, make() and install() functions used here must put such
    // calls off until later.
    static AppFeatures features = [] {
        AppFeatures made;
        made.notifications = std::make_shared<Notifications>();
        made.pendingPosts = std::make_shared<PendingPosts>();
        made.share = std::make_shared<Share>();
        made.postDetail = std::make_shared<PostDetail>();
        made.contacts = std::make_shared<Contacts>();
        made.contactPage = ContactPage::make();
        made.profile = ProfilePage::make();
        made.invite = std::make_shared<Invitations>();
        made.videochat = std::make_shared<VideochatCalls>();
        // Runs while the table is still being filled: the features assigned below do not exist
        // yet, and `made` cannot be reached from outside.
        VideochatCalls::install();
        made.tidewell = std::make_shared<TidewellConnect>();
        made.games = std::make_shared<Games>();
        made.settings = std::make_shared<SettingsFeatureImpl>();
        made.usage = std::make_shared<UsageScreens>();
        made.socialNetwork = std::make_shared<SocialNetwork>();
        // Logout steps and the account part are in place only after the first shared() call, so
        // code that depends on them needs that call to have happened.
        LogoutSteps::install(std::make_shared<AppLogoutSteps>());
        Account::install();
        // The members are shared pointers, so the stored table refers to the very objects made
        // above.
        return made;
    }();
    return features;
}
