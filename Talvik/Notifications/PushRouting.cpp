/*
 * Routes a push to what the app does about it, along two paths. The first acts at once by subject:
 * it hands calls and games to their features, or posts a notice to whichever screens listen. The
 * second picks one target, a post, a contact or a link, and passes it to open(), which drops a
 * repeat, asks through an alert or opens straight away. Both paths take their account from
 * routedAccount(). The second reads openedByPerson on entry, so its caller sets that flag before
 * the call and may clear it as soon as the call returns.
 */
#include "Talvik/Notifications/PushRouting.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/Localization/Categories/Invite.h"
#include "Core/Localization/Categories/Notification.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Model/User.h"
#include "Core/Module/Analytics/AnalyticsEvent.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Notification/Name/PushNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/User/StoreUser.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Guarded.h"
#include "Platform/UI/UIApplication.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/Alert/UIAlertControllerExt.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Feed/FeedNotificationNames.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/Response/EmptyResponse.h"

// The first call subscribes and later calls return the ref the callback stored last. That first
// call can return a filled ref only if observe() runs the callback before it returns.
AccountRef PushAccountFollowing::routedAccount()
{
    if (!follower) {
        follower = std::make_unique<QObject>();
        Account::observe(follower.get(), [this](Account &account) { followed = account.ref(); });
    }
    return followed;
}

void PushSubjectHandleable::handle(const Notification &push, PushSubject withSubject)
{
    // Sent for every subject, so also for those that actsOnReceipt() routes without the person
    // touching a notice. The other path reports this only when its target really opens.
    Account::requests().request<EmptyResponse>(notificationApiProvider(), NotificationAPI::opened(push.id));
    // The data may carry call tokens: the subject and tag only.
    Log::info(QStringLiteral("handle >> push with subject %1, tag %2")
                  .arg(rawValue(withSubject), push.tag.value_or(QStringLiteral("nil"))));
    auto &center = Platform::NotificationCenter::defaultCenter();
    switch (withSubject.value) {
    case PushSubject::videochatNew:
    case PushSubject::videochatCancelled:
    case PushSubject::videochatDeclined:
    case PushSubject::videochatAnswered:
    case PushSubject::videochatHungup:
        AppFeatures::shared().videochat->routeCallPush(push, withSubject);
        break;
    case PushSubject::gameRoomInvite:
    case PushSubject::gameRoomInviteDismiss:
    case PushSubject::gameRoomEnded:
    case PushSubject::gameRoomInviteDeclined:
    case PushSubject::gameRoomWaiting:
        AppFeatures::shared().games->routeGamePush(push, withSubject);
        break;
    case PushSubject::newMediaNightly:
        center.post(NotificationNameExt::newMediaNightly());
        break;
    case PushSubject::inviteRegisterCompleted: {
        MainQueue::async(
            [] { (new Banner(LocalizedString::Invite::loadingPosts(), UIColor::bannerBlue()))->present(nullptr); });
        // Posted at once, without waiting for the banner queued above or for the contacts reload
        // below.
        center.post(NotificationNameExt::refreshFeed());
        // The contacts screens refresh once the reload has ended, whether it brought the new contact or not.
        auto refresh = [](bool) {
            Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::refreshContacts());
        };
        // With no account there is nothing to reload, yet the contacts screens are still told to
        // refresh. The callback ignores its flag, so false changes nothing for them.
        if (Account *account = routedAccount().get())
            account->contacts().reload(refresh);
        else
            refresh(false);
        break;
    }
    case PushSubject::integrationUpdated:
        AppFeatures::shared().socialNetwork->refreshLinkedAccounts(false);
        center.post(NotificationNameExt::refreshIntegrations());
        break;
    // Nothing to route: these end with the report and the log line above.
    case PushSubject::appCrash:
    case PushSubject::feedUpdated:
        break;
    }
}

// Decides whether a notice's link may be opened. The app's own scheme passes whatever its host; a
// web link passes only when its host equals a configured one, ignoring case. A subdomain of a
// configured host does not match.
bool PushSubjectNotifyHandleable::isKnownLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QStringLiteral("lorvane"))
        return true;
    if (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http"))
        return false;
    const UniversalLinkHosts &hosts = UniversalLinkHosts::current();
    const QString host = url.host().toLower();
    // An unset host is skipped, because a link without a host would otherwise equal it.
    for (const QString &known :
         {hosts.login, hosts.invite, hosts.videochat, hosts.shortLink, hosts.connect, hosts.nativeOpen, hosts.games})
        if (!known.isEmpty() && host == known.toLower())
            return true;
    return false;
}

bool PushSubjectNotifyHandleable::isApplicationActive() const
{
    return UIApplication::shared().applicationState() == UIApplication::State::active;
}

void PushSubjectNotifyHandleable::presentAlert(const std::optional<QString> &title, const QString &message,
                                               std::function<void()> onView)
{
    // Close has an empty handler, so closing the alert reports nothing and leaves the stored
    // notification as it was.
    auto alert = UIAlertControllerExt::make(title, message, LocalizedString::view(), false, LocalizedString::close(),
                                            true, [onView](const UIAlertAction &) { onView(); }, {});
    TopLevelPresentable::present(alert);
}

void PushSubjectNotifyHandleable::openPost(const PostDetailData &data)
{
    AppFeatures::shared().postDetail->openPost(data);
}

void PushSubjectNotifyHandleable::openContactPage(qint64 contactID)
{
    // Without an account no page opens, though open() has by then already reported and marked the
    // notification.
    if (const AccountRef account = routedAccount())
        AppFeatures::shared().contactPage->openContactPage(account, contactID);
}

void PushSubjectNotifyHandleable::openLink(const QUrl &url)
{
    URLHandleable::handle(url, true);
}

void PushSubjectNotifyHandleable::handle(const std::optional<Notification> &notification,
                                         PushSubject::Notify withSubject)
{
    using N = PushSubject::Notify;
    // Copied now because the caller clears the flag once this call returns, while the contacts
    // reload below may finish later.
    const bool byPerson = openedByPerson;
    if (notification) {
        const Notification &n = *notification;
        const auto user = n.user();
        const auto contact = user ? Store::User::from(user->id()) : nullptr;
        // The first match wins: post, then stored contact, then link, then the reload for a new
        // invite. A person the store does not know counts as no contact. A new invite from unknown
        // user 42 thus reaches the reload only if it has no link; with one, the link is opened or
        // logged instead.
        if (const auto post = n.post()) {
            std::optional<QString> title;
            if (withSubject == N::newCommentMyPost || withSubject == N::newCommentSibling
                || withSubject == N::newCommentByGrandma)
                title = LocalizedString::Notification::New::comment();
            else if (withSubject == N::feedPostAdded || withSubject == N::feedPostByGrandma)
                title = LocalizedString::Notification::New::post();
            const auto comment = n.comment();
            // The account is fixed here, so a View chosen later still carries the one the push was
            // routed for.
            const PostDetailData data{post->id, false, comment ? std::optional(comment->id) : std::nullopt,
                                      std::nullopt, routedAccount()};
            open(
                n, title, [this, data] { openPost(data); }, byPerson);
        } else if (contact) {
            openContact(n, contact->id(), withSubject, byPerson);
        } else if (n.uri && isKnownLink(*n.uri)) {
            const QUrl url = *n.uri;
            open(
                n, LocalizedString::Notification::marketingPush(), [this, url] { openLink(url); }, byPerson);
        } else if (n.uri) {
            Log::warning(QStringLiteral("A notice's link was not opened: %1").arg(URLHandleable::maskedForLog(*n.uri)));
        } else if (withSubject == N::contactsNewInvite) {
            // The invitee became a contact after the contacts were last stored: it opens once a reload knows it.
            if (Account *account = routedAccount().get())
                account->contacts().reload(Platform::guarded(lifetime, [this, n, withSubject, byPerson](bool loaded) {
                    // The store is asked again after the reload. If the reload failed or the
                    // person is still unknown, nothing opens and nothing is reported as opened.
                    const auto invitee = n.user();
                    if (const auto contact = loaded && invitee ? Store::User::from(invitee->id()) : nullptr)
                        openContact(n, contact->id(), withSubject, byPerson);
                }));
        }
    }
    // Runs whichever branch was taken above, and even when there is no notification.
    if (withSubject == N::otMarketing && !isApplicationActive())
        Account::requests().request<EmptyResponse>(trackApiProvider(), TrackAPI::marketingPushOpen());
}

// Shared by the direct path and the one that waits for the reload. Subjects other than these two
// leave the alert without a title.
void PushSubjectNotifyHandleable::openContact(const Notification &notification, qint64 contactID,
                                              PushSubject::Notify withSubject, bool byPerson)
{
    std::optional<QString> title;
    if (withSubject == PushSubject::Notify::contactsBirthdays)
        title = LocalizedString::Notification::New::birthdays();
    else if (withSubject == PushSubject::Notify::contactsNewInvite)
        title = LocalizedString::Notification::New::contact();
    open(
        notification, title, [this, contactID] { openContactPage(contactID); }, byPerson);
}

void PushSubjectNotifyHandleable::open(const Notification &notification, const std::optional<QString> &title,
                                       std::function<void()> action, bool byPerson)
{
    // The in-app alert's View may be chosen long after the push was handled.
    auto fullOpen = Platform::guarded(lifetime, [this, notification, action] {
        log(AnalyticsEvent::notificationOpen(AnalyticsEvent::NotificationOpenPath::push,
                                             AnalyticsEvent::notificationOpenType(notification.notifySubject())));
        Account::requests().request<EmptyResponse>(notificationApiProvider(), NotificationAPI::opened(notification.id));
        Store::Notification::mark(notification.id, true);
        action();
    });
    const QString newPost = rawValue(PushSubject::Notify::feedPostAdded);
    const QDateTime now = Platform::DateFormatEnvironment::now();
    bool duplicate = false;
    // Only a new-post push that the person did not open can be a repeat; a notice they chose
    // always goes on to open.
    if (notification.subject == newPost && !byPerson) {
        for (const Notification &other : Store::Notification::list()) {
            // The push was stored before routing, so its own entry is skipped by tag. The
            // difference is negative for the past: an entry 59 seconds old gives -59000 and is
            // compared, one 60 seconds old gives -60000 and is passed over.
            if (other.tag == notification.tag || now.msecsTo(other.created) <= -60000)
                continue;
            if (other.text == notification.text && other.subject == newPost)
                duplicate = true;
        }
    }
    if (duplicate) {
        // A repeat is reported as dismissed rather than opened, and marked so that it does not
        // stay behind as a second new entry.
        Account::requests().request<EmptyResponse>(notificationApiProvider(),
                                                   NotificationAPI::dismissed(notification.id));
        Store::Notification::mark(notification.id, true);
        return;
    }
    // The alert appears only when the app is active and the push arrived by itself. After a tap on
    // the notice, or while the app is inactive, the target opens without asking.
    if (isApplicationActive() && !byPerson)
        presentAlert(title, notification.localizedText().value_or(notification.text), fullOpen);
    else
        fullOpen();
}
