#include "Talvik/Notifications/NotificationListLoader.h"

#include "Core/API/Provider/APIUnauthorizedSegueable.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Log/Log.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Notification/NotificationResponses.h"

#include <utility>

bool NotificationListLoader::reload(const std::optional<QDateTime> &before,
                                    const std::shared_ptr<APIUnauthorizedSegueable> &errorDelegate,
                                    Completion completion)
{
    if (before && isLoading())
        return false;
    if (!before)
        moreToLoad = std::make_shared<UnilateralBool>(true);
    Account::requests().request<NotificationListResponse>(
        loading, notificationApiProvider(), NotificationAPI::list(before), errorDelegate,
        Platform::guarded(lifetime, [this, before, completion = std::move(completion)](
                                        Platform::Result<NotificationListResponse, Platform::RequestError> r) {
            const auto done = [&](Outcome outcome) {
                if (completion)
                    completion(outcome);
            };
            if (!r) {
                Log::error(QStringLiteral("The notification list failed to load"));
                done(Outcome::failed);
                return;
            }
            Store::Notification::setUnreadCount(Store::Notification::listedUnreadCount(r.value()));
            const QList<Notification> &page = r.value().notifications;
            if (page.isEmpty()) {
                Log::info(QStringLiteral("No notifications to load"));
                moreToLoad->activate();
                if (before) {
                    done(Outcome::unchanged);
                    return;
                }
                // An empty first page means the server keeps none: nothing old stays listed.
                cursor.reset();
                Store::Notification::setList({});
                done(Outcome::changed);
                return;
            }
            QList<Notification> list = before ? Store::Notification::list() : QList<Notification>();
            if (!before)
                cursor.reset();
            qsizetype added = 0;
            for (const Notification &n : page) {
                if (!list.contains(n)) {
                    list.append(n);
                    ++added;
                }
                if (!cursor || n.created < *cursor)
                    cursor = n.created;
            }
            // An older page with nothing the list lacks would be asked for again and again: paging ends there.
            if (before && added == 0)
                moreToLoad->activate();
            Store::Notification::setList(list);
            Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::notificationsUpdate());
            done(Outcome::changed);
        }));
    return true;
}

void NotificationListLoader::dismiss(qint64 id, std::function<void()> refused)
{
    Store::Notification::mark(id, true);
    // One the server takes is counted anew: the count asked for when the row was marked went out before it. One it
    // refuses is marked back also when the list has closed meanwhile.
    Account::requests().request<EmptyResponse>(
        notificationApiProvider(), NotificationAPI::dismissed(id), nullptr,
        [id, tell = Platform::guarded(lifetime, [refused = std::move(refused)] {
                 if (refused)
                     refused();
             })](Platform::Result<EmptyResponse, Platform::RequestError> r) mutable {
            if (r) {
                Store::Notification::loadUnreadCount();
                return;
            }
            Store::Notification::mark(id, false);
            tell();
        });
}

void NotificationListLoader::dismissAll()
{
    Account::requests().request<EmptyResponse>(notificationApiProvider(), NotificationAPI::dismissAll());
    Store::Notification::markAll(true);
}

void NotificationListLoader::markOpened(qint64 id)
{
    Store::Notification::mark(id, true);
    // Counted anew once the server has it: the count asked for by the mark went out before it.
    Account::requests().request<EmptyResponse>(notificationApiProvider(), NotificationAPI::opened(id), nullptr,
                                               [](Platform::Result<EmptyResponse, Platform::RequestError> r) {
                                                   if (r)
                                                       Store::Notification::loadUnreadCount();
                                               });
}
