#include "Talvik/Notifications/PushService.h"

#include "Platform/Foundation/FirstPaint.h"

#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/LocalizedString.h"
#include "Core/Log/Log.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/AccountStorage.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Push/DesktopNotifications.h"
#include "Platform/Push/PushChannel.h"
#include "Platform/UI/UIApplication.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Error/Device/DeviceUpdateError.h"
#include "Talvik/Response/EmptyResponse.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>

#include <optional>

namespace {

using TokenUpdate = std::pair<std::optional<QString>, std::optional<QString>>;

// The account's updates of a push token, by token, to send again: those that got no answer, and those the backend
// refused because it did not know the device yet.
struct TokenUpdates {
    QHash<QByteArray, QList<TokenUpdate>> unanswered;
    QHash<QByteArray, QList<TokenUpdate>> refused;
};

TokenUpdates &tokenUpdates()
{
    return AccountStorage::current<TokenUpdates>();
}

// A repeated announcement of the same post shares its identifier, so that it can replace the shown notice.
QString noticeIdentifier(const QVariantMap &payload)
{
    const QVariantMap post = payload.value(QStringLiteral("data")).toMap().value(QStringLiteral("post")).toMap();
    if (payload.value(QStringLiteral("subject")) == QStringLiteral("notify__feed_post_added")
        && post.contains(QStringLiteral("id")))
        return QStringLiteral("post:") + post.value(QStringLiteral("id")).toString();
    return payload.value(QStringLiteral("tag")).toString();
}

QString defaultServicePath()
{
    const QString fromEnvironment = qEnvironmentVariable("TALVIK_NOTIFICATION_SERVICE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {dir + QStringLiteral("/talvik-notification-service"),
          dir + QStringLiteral("/../TalvikNotificationServiceExtension/talvik-notification-service")})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

} // namespace

PushService &PushService::shared()
{
    static PushService *const service = new PushService();
    return *service;
}

PushService::PushService(Platform::DesktopNotifications *desktop, QObject *parent)
    : QObject(parent)
    , servicePath(defaultServicePath())
    , pushChannel(new Platform::PushChannel(this))
    , notices(desktop ? desktop : new Platform::DesktopNotifications(QDBusConnection::sessionBus(), this))
    , token(Platform::PushChannel::generateToken())
{
    connect(pushChannel, &Platform::PushChannel::pushReceived, this, &PushService::received);
    connect(pushChannel, &Platform::PushChannel::connected, this, [this] {
        for (const auto &[pushAPN, pushVoIP] : tokenUpdates().unanswered.take(token))
            sendToken(pushAPN, pushVoIP);
    });
    connect(notices, &Platform::DesktopNotifications::viewInvoked, this, [this](uint id) {
        const auto found = shown.constFind(id);
        if (found == shown.constEnd())
            return;
        const QVariantMap payload = found.value();
        shown.remove(id);
        // Routed while the window is still in the background, so that it opens at once instead of asking again.
        handle(payload, Entry::opened);
        UIApplication::shared().bringToFront();
    });
    connect(notices, &Platform::DesktopNotifications::closed, this, [this](uint id) {
        shown.remove(id);
        for (auto it = shownByIdentifier.begin(); it != shownByIdentifier.end();)
            it = it.value() == id ? shownByIdentifier.erase(it) : std::next(it);
    });
    logoutObserver = Platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNameExt::logout(), [this](const Platform::Notification &) { forgetAccount(); });
}

PushService::~PushService()
{
    Platform::NotificationCenter::defaultCenter().removeObserver(logoutObserver);
}

void PushService::forgetAccount()
{
    pushChannel->stop();
    token = Platform::PushChannel::generateToken();
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it)
        notices->close(it.key());
    shown.clear();
    shownByIdentifier.clear();
}

QString PushService::tokenText() const
{
    return Platform::PushChannel::tokenText(token);
}

void PushService::registerPushNotifications()
{
    QPointer<PushService> self(this);
    // Reading the session and opening the channel wait until the window has painted.
    Platform::FirstPaint::whenPainted([self] {
        // The keyring may take long to answer (it may ask to be unlocked): the session and the identifier the
        // requests carry are read off the main thread, in this order, before they are built.
        Keychain::async<std::optional<DeviceAPI::Identity>>(
            []() -> std::optional<DeviceAPI::Identity> {
                if (!Keychain::session())
                    return std::nullopt;
                return DeviceAPI::readIdentity(false);
            },
            [self](std::optional<DeviceAPI::Identity> identity) {
                if (!self || !identity)
                    return;
                QUrl origin(EnvConfig::baseUrlTessaly());
                origin.setPath(QString());
                origin.setQuery(QString());
                self->pushChannel->start(origin, self->tokenText());
                // One stream carries both kinds of push, so one token serves as both.
                self->sendToken(self->tokenText(), std::nullopt, identity);
                self->sendToken(std::nullopt, self->tokenText(), identity);
            });
    });
}

void PushService::sendToken(const std::optional<QString> &pushAPN, const std::optional<QString> &pushVoIP,
                            const std::optional<DeviceAPI::Identity> &identity)
{
    // A run that started offline reports its token once the backend can be reached: until then its stream, which
    // opens again by itself, would carry nothing.
    // What comes back is the account's, as the token is: its scope ends before a logout gives the token up.
    Account::requests().request<EmptyResponse>(
        deviceApiProvider(),
        identity ? DeviceAPI::update(pushAPN, pushVoIP, *identity) : DeviceAPI::update(pushAPN, pushVoIP), nullptr,
        [sentFor = token, pushAPN, pushVoIP](Platform::Result<EmptyResponse, Platform::RequestError> result) {
            if (result)
                return;
            const auto code = ResponseExt::errorCode(result.error());
            if (code)
                DeviceUpdateError(*code).handle();
            if (!code)
                tokenUpdates().unanswered[sentFor].append({pushAPN, pushVoIP});
            else if (DeviceUpdateError(*code) == DeviceUpdateError::deviceDoesNotExist())
                tokenUpdates().refused[sentFor].append({pushAPN, pushVoIP});
        });
}

void PushService::resendRefusedTokens()
{
    for (const auto &[pushAPN, pushVoIP] : tokenUpdates().refused.take(token))
        sendToken(pushAPN, pushVoIP);
}

void PushService::received(const QString &channel, const QVariantMap &payload)
{
    if (channel != QStringLiteral("alert") || isApplicationActive() || isGamePushDuringCall(payload)) {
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
    QVariantMap content;
    if (alert.typeId() == QMetaType::QVariantMap) {
        content.insert(QStringLiteral("title"), alert.toMap().value(QStringLiteral("title")).toString());
        content.insert(QStringLiteral("body"), alert.toMap().value(QStringLiteral("body")).toString());
    } else {
        content.insert(QStringLiteral("body"), alert.toString());
    }
    if (content.value(QStringLiteral("body")).toString().isEmpty())
        content.insert(QStringLiteral("body"), payload.value(QStringLiteral("text")).toString());
    // A push with nothing to say is a silent one: handled, never shown as a blank notice.
    if (content.value(QStringLiteral("title")).toString().isEmpty()
        && content.value(QStringLiteral("body")).toString().isEmpty())
        return;
    content.insert(QStringLiteral("sound"), aps.value(QStringLiteral("sound"), QStringLiteral("default")));
    const QString identifier = noticeIdentifier(payload);
    if (servicePath.isEmpty()) {
        present(payload, identifier, content);
        return;
    }

    auto *process = new QProcess(this);
    auto done = std::make_shared<bool>(false);
    QPointer<PushService> self(this);
    // Whatever the program does, the notice is shown once: changed when it answered, else as it came. The notice of
    // an account that has logged out meanwhile is not shown.
    const auto finish = [self, process, done, payload, identifier, content,
                         account = Account::requests().alive()](const std::optional<QJsonObject> &out) {
        if (*done)
            return;
        *done = true;
        process->deleteLater();
        if (self && !account.expired())
            self->present(payload, identifier, out ? out->toVariantMap() : content);
    };
    connect(process, &QProcess::finished, this, [process, finish] {
        const QJsonDocument doc = QJsonDocument::fromJson(process->readAllStandardOutput().split('\n').first());
        finish(doc.isObject() ? std::optional(doc.object()) : std::nullopt);
    });
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(std::nullopt);
    });
    Platform::DateFormatEnvironment::singleShot(std::chrono::milliseconds(serviceTimeLimitMs + 1000), process,
                                                [process, finish] {
                                                    process->kill();
                                                    finish(std::nullopt);
                                                });
    QVariantMap request{{QStringLiteral("identifier"), identifier}, {QStringLiteral("content"), content}};
    QVariantMap withInfo = content;
    withInfo.insert(QStringLiteral("userInfo"), payload);
    request.insert(QStringLiteral("content"), withInfo);
    QJsonArray delivered;
    for (const QString &key : shownByIdentifier.keys())
        delivered.append(key);
    process->start(servicePath, {QStringLiteral("--time-limit-ms"), QString::number(serviceTimeLimitMs)});
    process->write(QJsonDocument(QJsonObject::fromVariantMap(request)).toJson(QJsonDocument::Compact) + '\n'
                   + QJsonDocument(delivered).toJson(QJsonDocument::Compact) + '\n');
    process->closeWriteChannel();
}

void PushService::present(const QVariantMap &payload, const QString &identifier, const QVariantMap &content)
{
    Platform::DesktopNotifications::Notice notice;
    notice.title = content.value(QStringLiteral("title")).toString();
    // A notice without a title of its own carries the app's name, as the desktop lists the app.
    if (notice.title.isEmpty())
        notice.title = LocalizedString::app();
    notice.body = content.value(QStringLiteral("body")).toString();
    notice.viewLabel = LocalizedString::view();
    // The program takes the sound away from a repeat, which then replaces the notice it repeats.
    notice.silent = content.contains(QStringLiteral("sound")) && content.value(QStringLiteral("sound")).isNull();
    if (notice.silent)
        notice.replaces = shownByIdentifier.value(identifier, 0);
    QPointer<PushService> self(this);
    // A notice the desktop shows only once its account has logged out is taken off again.
    notices->show(notice, [self, payload, identifier, account = Account::requests().alive()](uint id) {
        if (!self || id == 0)
            return;
        if (account.expired()) {
            self->notices->close(id);
            return;
        }
        self->shown.insert(id, payload);
        self->shownByIdentifier.insert(identifier, id);
        emit self->noticeShown(id);
    });
}
