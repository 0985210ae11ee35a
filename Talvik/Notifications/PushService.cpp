#include "Talvik/Notifications/PushService.h"

#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIApplication.h"
#include "Shared/EnvConfig.h"
#include "Talvik/Error/Device/DeviceUpdateError.h"
#include "Talvik/Notifications/StoreNotification.h"
#include "Talvik/Response/EmptyResponse.h"

#include <QPointer>

PushService &PushService::shared()
{
    static PushService *service = [] {
        auto *s = new PushService();
        Store::Notification::badgeSink() = [](qint64 count) { PushService::shared().desktop().setBadge(count); };
        struct LogoutObserver : Notifiable {
            LogoutObserver()
            {
                registerFor(NotificationNameExt::logout(), [] {
                    PushService::shared().channel().stop();
                    PushNotificationsReceivable::forgetHandledTags();
                });
            }
        };
        static const LogoutObserver observer;
        return s;
    }();
    return *service;
}

PushService::PushService(Platform::DesktopNotifications *desktop, QObject *parent)
    : QObject(parent)
    , pushChannel(new Platform::PushChannel(this))
    , notices(desktop ? desktop : new Platform::DesktopNotifications(QDBusConnection::sessionBus(), this))
    , token(Platform::PushChannel::generateToken())
{
    connect(pushChannel, &Platform::PushChannel::pushReceived, this, &PushService::received);
    connect(notices, &Platform::DesktopNotifications::viewInvoked, this, [this](uint id) {
        const auto found = shown.constFind(id);
        if (found == shown.constEnd())
            return;
        const QVariantMap payload = found.value();
        shown.remove(id);
        handle(payload, Entry::opened);
    });
    connect(notices, &Platform::DesktopNotifications::closed, this, [this](uint id) { shown.remove(id); });
}

PushService::~PushService() = default;

QString PushService::tokenText() const
{
    return Platform::PushChannel::tokenText(token);
}

void PushService::registerPushNotifications()
{
    QPointer<PushService> self(this);
    MainQueue::async([self] {
        if (!self || !Keychain::session())
            return;
        QUrl origin(EnvConfig::baseUrlTessaly());
        origin.setPath(QString());
        origin.setQuery(QString());
        self->pushChannel->start(origin, self->tokenText());
        // One stream carries both kinds of push, so one token serves as both.
        self->sendToken(self->tokenText(), std::nullopt);
        self->sendToken(std::nullopt, self->tokenText());
    });
}

void PushService::sendToken(const std::optional<QString> &pushAPN, const std::optional<QString> &pushVoIP)
{
    deviceApiProvider().request<EmptyResponse>(DeviceAPI::update(pushAPN, pushVoIP), nullptr,
                                               [](Platform::Result<EmptyResponse, Platform::RequestError> result) {
                                                   if (result)
                                                       return;
                                                   if (const auto code = ResponseExt::errorCode(result.error()))
                                                       DeviceUpdateError(*code).handle();
                                               });
}

void PushService::received(const QString &channel, const QVariantMap &payload)
{
    if (channel != QStringLiteral("alert") || isApplicationActive()) {
        handle(payload, Entry::received);
        return;
    }
    handle(payload, Entry::deliveredInBackground);
    showNotice(payload);
}

void PushService::showNotice(const QVariantMap &payload)
{
    const QVariantMap aps = payload.value(QStringLiteral("aps")).toMap();
    const QVariant alert = aps.value(QStringLiteral("alert"));
    Platform::DesktopNotifications::Notice notice;
    if (alert.typeId() == QMetaType::QVariantMap) {
        notice.title = alert.toMap().value(QStringLiteral("title")).toString();
        notice.body = alert.toMap().value(QStringLiteral("body")).toString();
    } else {
        notice.body = alert.toString();
    }
    if (notice.body.isEmpty())
        notice.body = payload.value(QStringLiteral("text")).toString();
    if (notice.title.isEmpty())
        notice.title = QStringLiteral("Talvik");
    notice.viewLabel = LocalizedString::view();
    QPointer<PushService> self(this);
    notices->show(notice, [self, payload](uint id) {
        if (!self || id == 0)
            return;
        self->shown.insert(id, payload);
        emit self->noticeShown(id);
    });
}
