#pragma once

#include "Talvik/App/AppFeatures.h"

#include <QList>

#include <memory>

// The app's notifications feature with the badge's counts recorded into a list instead of shown.
class RecordedBadge : public NotificationsFeature {
public:
    RecordedBadge(std::shared_ptr<NotificationsFeature> app, QList<qint64> &into)
        : app(std::move(app))
        , counts(into)
    {
    }

    void registerPushNotifications() override { app->registerPushNotifications(); }
    void deviceRegistered() override { app->deviceRegistered(); }
    void loadUnreadCount() override { app->loadUnreadCount(); }
    void loadNotifications() override { app->loadNotifications(); }
    std::shared_ptr<UIBarButtonItem> makeBarButtonItem(UIViewController &owner) override
    {
        return app->makeBarButtonItem(owner);
    }
    void showBadge(qint64 count) override { counts << count; }

    // Puts a recorder in place of the app's feature; the returned feature is the one to put back.
    static std::shared_ptr<NotificationsFeature> install(QList<qint64> &into)
    {
        auto app = AppFeatures::shared().notifications;
        AppFeatures::shared().notifications = std::make_shared<RecordedBadge>(app, into);
        return app;
    }

private:
    std::shared_ptr<NotificationsFeature> app;
    QList<qint64> &counts;
};
