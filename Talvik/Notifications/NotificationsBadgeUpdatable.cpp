#include "Talvik/Notifications/NotificationsBadgeUpdatable.h"

#include "Core/Localization/Categories/Notification.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/UI/Generic/Color/UIColorPalette.h"
#include "Platform/UI/UIImage.h"
#include "Platform/UI/UINavigationController.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Notifications/NotificationsStoryboard.h"
#include "Talvik/Notifications/NotificationsTableViewController.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/UI/Badge/BadgeBarButtonItem.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace NotificationsBadgeUpdatable {

void updateNotificationsIcon(BadgeBarButtonItem &item)
{
    QPointer<BadgeBarButtonItem> target(&item);
    MainQueue::async([target] {
        if (!target)
            return;
        const qint64 count = Store::Notification::unreadCount();
        // The bar draws an item's image as it is: the bell comes drawn in the colour of its state.
        const auto bell = [](const QString &name, const QColor &colour) {
            return UIImage::named(name).withTintColor(colour).toIcon();
        };
        if (count < 1) {
            target->setImage(bell(QStringLiteral("ic_notifications"), Qt::black));
            target->setTintColor(Qt::black);
            target->unsetBadge();
        } else {
            target->setImage(bell(QStringLiteral("ic_notifications_filled"), UIColor::brandAccessible()));
            target->setTintColor(UIColor::brandAccessible());
            // A count beyond the badge's number type still shows as many.
            target->setBadge(int(std::min<qint64>(count, std::numeric_limits<int>::max())), QPointF(0, 4));
        }
    });
}

std::shared_ptr<UIBarButtonItem> makeBarButtonItem(UIViewController &owner)
{
    auto item = std::make_shared<BadgeBarButtonItem>(UIImage::named(QStringLiteral("ic_notifications")).toIcon(),
                                                     UIBarButtonItem::Style::plain);
    item->setAccessibilityLabel(LocalizedString::Notification::notifications());
    QPointer<UIViewController> screen(&owner);
    // The list opens for the account the bell serves now: none between a logout and the next login.
    auto servesAccount = std::make_shared<AccountRef>();
    Account::observe(item.get(), [servesAccount](Account &account) { *servesAccount = account.ref(); });
    item->setAction([screen, servesAccount] {
        if (!screen || !screen->navigationController())
            return;
        auto list = NotificationsStoryboard::storyboard()->instantiate<NotificationsTableViewController>();
        list->receive(*servesAccount);
        screen->navigationController()->pushViewController(list, true);
    });
    auto &center = Platform::NotificationCenter::defaultCenter();
    BadgeBarButtonItem *raw = item.get();
    const auto token = center.addObserver(NotificationNameExt::notificationsUpdate(),
                                          [raw](const Platform::Notification &) { updateNotificationsIcon(*raw); });
    QObject::connect(item.get(), &QObject::destroyed,
                     [token] { Platform::NotificationCenter::defaultCenter().removeObserver(token); });
    // The bar lays the item out anew whenever the feed comes back on top: the count goes on the new view.
    QObject::connect(item.get(), &UIBarButtonItem::viewChanged, item.get(), [raw] { updateNotificationsIcon(*raw); });
    updateNotificationsIcon(*item);
    return item;
}

} // namespace NotificationsBadgeUpdatable
