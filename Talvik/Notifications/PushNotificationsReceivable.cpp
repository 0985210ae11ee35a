#include "Talvik/Notifications/PushNotificationsReceivable.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Log/Log.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/AccountStorage.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Foundation/Guarded.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/Error/Push/PushItemError.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/Response/Notification/NotificationResponses.h"

#include <QSet>

#include <algorithm>
#include <deque>
#include <set>

namespace {

// The tags handled for the account, oldest first; a short memory is enough, as one push comes by at most three
// entries.
struct HandledTags {
    QSet<QString> set;
    std::deque<QString> order;
    // Routing waits for the opening of a push delivered while the app was not in use.
    QSet<QString> routed;

    bool contains(const QString &tag) const { return set.contains(tag); }
    void insert(const QString &tag)
    {
        if (set.contains(tag))
            return;
        set.insert(tag);
        order.push_back(tag);
        if (order.size() > 1000) {
            set.remove(order.front());
            routed.remove(order.front());
            order.pop_front();
        }
    }
};

// Whoever waits for the contents of a push being fetched: told once, by the fetch, or, when the account goes first
// and its fetch with it, that nothing came.
struct ContentsWaiter {
    ContentsWaiter() = default;
    ContentsWaiter(const ContentsWaiter &) = delete;
    ContentsWaiter &operator=(const ContentsWaiter &) = delete;
    ~ContentsWaiter()
    {
        if (tell)
            MainQueue::async([tell = std::move(tell)] { tell(PushNotificationsReceivable::FetchResult::noData); });
    }

    std::function<void(PushNotificationsReceivable::FetchResult)> tell;
};

// What the receipt keeps for the account: the tags handled, and who waits for contents on their way.
struct PushReceiptState {
    HandledTags tags;
    std::set<std::shared_ptr<ContentsWaiter>> waiting;
};

PushReceiptState &receiptState()
{
    return AccountStorage::current<PushReceiptState>();
}

HandledTags &handledTags()
{
    return receiptState().tags;
}

// Tells whoever waits for a push's contents what the fetch brought; once the account has gone they were told already.
void tellContentsWaiter(const std::weak_ptr<ContentsWaiter> &waiter, PushNotificationsReceivable::FetchResult fetched)
{
    const std::shared_ptr<ContentsWaiter> waiting = waiter.lock();
    if (!waiting)
        return;
    receiptState().waiting.erase(waiting);
    std::exchange(waiting->tell, {})(fetched);
}

bool gamePushDuringCall(const Notification &notification)
{
    const std::optional<PushSubject> subject = notification.pushSubject();
    if (!subject)
        return false;
    switch (subject->value) {
    case PushSubject::gameRoomInvite:
    case PushSubject::gameRoomInviteDismiss:
    case PushSubject::gameRoomEnded:
    case PushSubject::gameRoomInviteDeclined:
    case PushSubject::gameRoomWaiting:
        return AppFeatures::shared().videochat->isCallUnderWay();
    default:
        return false;
    }
}

// A push that only brings what the app shows up to date (a relative who joined, changed linked accounts, the nightly
// media) acts on receipt also while the app is not in use: nothing of it waits for the person, and its notice, if it
// has one, may never be opened. So does a game's push during a call: the person is in the call's window, not away.
bool actsOnReceipt(const Notification &notification)
{
    const std::optional<PushSubject> subject = notification.pushSubject();
    if (!subject)
        return false;
    switch (subject->value) {
    case PushSubject::appCrash:
    case PushSubject::newMediaNightly:
    case PushSubject::inviteRegisterCompleted:
    case PushSubject::feedUpdated:
    case PushSubject::integrationUpdated:
        return true;
    default:
        return gamePushDuringCall(notification);
    }
}

QString subjectForLog(const std::optional<QString> &subject)
{
    return subject ? QStringLiteral("Optional(\"%1\")").arg(*subject) : QStringLiteral("nil");
}

} // namespace

bool PushNotificationsReceivable::isGamePushDuringCall(const QVariantMap &payload)
{
    return gamePushDuringCall(Notification::fromPushPayload(payload));
}

bool PushNotificationsReceivable::hasSession() const
{
    return Keychain::session().has_value();
}

void PushNotificationsReceivable::forgetHandledTags()
{
    handledTags() = HandledTags();
}

void PushNotificationsReceivable::handle(const QVariantMap &payload, Entry entry,
                                         std::function<void(FetchResult)> onCompletion)
{
    const auto complete = [onCompletion](FetchResult result) {
        if (onCompletion)
            onCompletion(result);
    };
    const QVariant subjectValue = payload.value(QStringLiteral("subject"));
    const std::optional<QString> subject =
        subjectValue.typeId() == QMetaType::QString ? std::optional(subjectValue.toString()) : std::nullopt;
    Notification notification = Notification::fromPushPayload(payload);

    // A local "upload failed" notice carries no tag; it only brings the upload header back.
    if (subject == QStringLiteral("upload_failed")) {
        if (hasSession() && !Store::PendingPostStore::all().isEmpty())
            Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStart());
        complete(FetchResult::noData);
        return;
    }
    if (!notification.tag) {
        Log::warning(QStringLiteral("PushNotificationsReceivable >> nil tag with subject: ") + subjectForLog(subject));
        complete(FetchResult::noData);
        return;
    }
    if (!hasSession()) {
        Log::warning(QStringLiteral("PushNotificationsReceivable >> nil session with subject: ")
                     + subjectForLog(subject));
        if (subject == QStringLiteral("videochat_new") && notification.data)
            AppFeatures::shared().videochat->routeCallPush(notification, PushSubject::videochatNew);
        complete(FetchResult::noData);
        return;
    }

    const QString tag = *notification.tag;
    HandledTags &tags = handledTags();
    if (tags.contains(tag)) {
        // Already stored: the opening of a notice delivered earlier routes it once; anything else is a repeat.
        if (entry == Entry::opened && !tags.routed.contains(tag)) {
            tags.routed.insert(tag);
            // The stored copy carries the fetched contents; the payload serves when the list was replaced since.
            const QList<Notification> list = Store::Notification::list();
            const auto stored =
                std::find_if(list.begin(), list.end(), [&](const Notification &n) { return n.tag == tag; });
            openedByPerson = true;
            if (stored != list.end())
                route(*stored);
            else if (notification.data)
                route(notification);
            openedByPerson = false;
        }
        complete(FetchResult::noData);
        return;
    }
    tags.insert(tag);
    const bool routeNow = entry != Entry::deliveredInBackground || actsOnReceipt(notification);
    if (routeNow)
        tags.routed.insert(tag);

    Account::requests().report(quabbitApiProvider(), QuabbitAPI::pushEvent(tag));
    const bool opened = entry == Entry::opened;
    if (notification.data) {
        openedByPerson = opened;
        handle(notification, routeNow);
        openedByPerson = false;
        complete(FetchResult::noData);
    } else {
        // The caller hears of the fetch even when the receipt has gone before the contents came, and when the
        // account has: the contents belong to the account logged in now alone, and its fetch goes with it.
        std::weak_ptr<ContentsWaiter> waiter;
        if (onCompletion) {
            auto waiting = std::make_shared<ContentsWaiter>();
            waiting->tell = onCompletion;
            receiptState().waiting.insert(waiting);
            waiter = waiting;
        }
        auto fill = Platform::guarded(
            lifetime, [this, notification, routeNow,
                       opened](Platform::Result<PushItemResponse, Platform::RequestError> r, FetchResult &fetched) {
                if (!r) {
                    if (const auto code = ResponseExt::errorCode(r.error()))
                        PushItemError(*code).handle();
                    return;
                }
                Notification filled = notification;
                filled.data = r.value().data;
                // A notice opened while its contents were on their way opens now.
                const bool openedMeanwhile = !routeNow && handledTags().routed.contains(*notification.tag);
                openedByPerson = opened || openedMeanwhile;
                handle(filled, routeNow || openedMeanwhile);
                openedByPerson = false;
                fetched = FetchResult::newData;
            });
        Account::requests().request<PushItemResponse>(
            pushApiProvider(), PushAPI::item(tag), nullptr,
            [fill = std::move(fill), waiter](Platform::Result<PushItemResponse, Platform::RequestError> r) mutable {
                FetchResult fetched = FetchResult::noData;
                fill(std::move(r), fetched);
                tellContentsWaiter(waiter, fetched);
            });
    }
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::notificationsUpdate());
}

void PushNotificationsReceivable::handle(const Notification &notification, bool routeIt)
{
    // A call's token admits one participant to its room: it is used at once and never stored.
    Notification kept = notification;
    if (kept.data)
        kept.data->remove(QStringLiteral("opentok_token"));
    Store::Notification::insert(kept);
    if (routeIt)
        route(notification);
}

void PushNotificationsReceivable::route(const Notification &notification)
{
    if (const auto kind = notification.notifySubject())
        PushSubjectNotifyHandleable::handle(notification, *kind);
    else if (const auto subject = notification.pushSubject())
        PushSubjectHandleable::handle(notification, *subject);
    else
        Log::warning(QStringLiteral("Unrecognized notification subject"));
}
