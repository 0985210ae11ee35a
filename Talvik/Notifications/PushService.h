#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Talvik/Notifications/PushNotificationsReceivable.h"
#include "Talvik/TargetType/DeviceAPI.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace Platform {
class PushChannel;
class DesktopNotifications;
} // namespace Platform

// The app's side of the desktop push road: subscribes to the backend's push stream under a token of this run,
// reports that token through /device/update, hands each push to the receipt and shows alert pushes as desktop
// notices whose "View" opens them. While the app's window is active the in-app alert is shown instead.
class PushService : public QObject, public virtual DeviceAPIConsumer, public PushNotificationsReceivable {
    Q_OBJECT
public:
    static PushService &shared();
    PushService(Platform::DesktopNotifications *desktop = nullptr, QObject *parent = nullptr);
    ~PushService() override;

    // Subscribes (when a session is stored) and reports the token. Returns at once.
    void registerPushNotifications();
    // The token text of this run's subscription.
    QString tokenText() const;

    Platform::PushChannel &channel() { return *pushChannel; }
    Platform::DesktopNotifications &desktop() { return *notices; }

    // The notice program run on each alert push before it is shown; empty: shown unchanged.
    QString servicePath;
    int serviceTimeLimitMs = 3000;

    // Token text reported through /device/update; a refused update is logged. An update that got no answer is sent
    // again when the stream next connects, that is once the backend can be reached again.
    // Without an identity the request reads it itself.
    void sendToken(const std::optional<QString> &pushAPN, const std::optional<QString> &pushVoIP,
                   const std::optional<DeviceAPI::Identity> &identity = std::nullopt);
    // Sends again the updates of this token that the backend refused because it did not know the device yet: the
    // login's registration, which makes it known, may be answered after them.
    void resendRefusedTokens();

signals:
    // An alert push was shown as a desktop notice with this id.
    void noticeShown(uint id);

private:
    void received(const QString &channel, const QVariantMap &payload);
    void showNotice(const QVariantMap &payload);
    void present(const QVariantMap &payload, const QString &identifier, const QVariantMap &notice);
    // A logout takes the account's notices off the desktop (none of them opens anything afterwards) and ends its
    // subscription: the next account subscribes under a new token, so pushes waiting for this one never reach it.
    void forgetAccount();

    Platform::PushChannel *pushChannel;
    Platform::DesktopNotifications *notices;
    QByteArray token;
    QHash<uint, QVariantMap> shown;
    // The identifier of each shown notice, for the notice program and for replacing.
    QHash<QString, uint> shownByIdentifier;
    Platform::NotificationCenter::ObserverToken logoutObserver;
};
