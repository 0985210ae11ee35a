/*
 * Fills a table of callbacks once, on first use, and hands out a reference to it. Members not
 * assigned here stay empty, and calling an empty std::function throws std::bad_function_call, so
 * callers test a hook first. Building the table also installs hooks on the feed.
 */
#include "Talvik/App/AppHooks.h"

#include "Core/Model/PendingPost.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Talvik/App/Presentation/FeatureStoryboards.h"
#include "Talvik/Feed/FeedTableViewController.h"
#include "Talvik/Notifications/NotificationsBadgeUpdatable.h"
#include "Talvik/Notifications/PushService.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/Share/Entry/ShareDecisionViewController.h"
#include "Talvik/TargetType/UserAPIConsumerExt.h"
#include "Talvik/Upload/UploadTableHeaderReplaceableView.h"

AppHooks &AppHooks::shared()
{
    static AppHooks hooks = [] {
        AppHooks filled;
        filled.requeuePendingPosts = [](bool afterLaunch) {
            // Done for both cases, ahead of the requeue, so ended transfers are gone before posts
            // are queued.
            MediaUploadManager::shared().dropEndedShareTransfers();
            if (afterLaunch) {
                // What the transfers of the last run left is settled first, so that nothing is uploaded twice.
                MediaUploadManager::shared().resume();
                PendingPost::requeueAll();
            } else {
                PendingPost::requeueFromOmbrine();
            }
        };
        filled.registerPushNotifications = [] { PushService::shared().registerPushNotifications(); };
        filled.loadUnreadCount = [] { Store::Notification::loadUnreadCount(); };
        filled.loadNotifications = [] { Store::Notification::loadNotifications(); };
        filled.openShareDecision = [] { ShareDecisionViewController::open(); };
        // The object is passed through unexamined; its type has to suit what the named storyboard
        // expects.
        filled.presentStoryboard = [](const QString &storyboard, const std::any &object) {
            FeatureStoryboards::present(storyboard, object);
        };
        // The stored contacts give notices their people and photos.
        filled.loadContacts = [] { UserAPIConsumerExt::reloadContacts(UserAPIConsumer()); };
        // This call and the feed hook below reach outside `filled`, so they take effect only once
        // someone has called shared().
        installUploadHeader();
        FeedTableViewController::hooks().notificationsBarButtonItem = [](FeedTableViewController &feed) {
            return NotificationsBadgeUpdatable::makeBarButtonItem(feed);
        };
        return filled;
    }();
    return hooks;
}
