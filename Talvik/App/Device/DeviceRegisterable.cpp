#include "Talvik/App/Device/DeviceRegisterable.h"

#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/Localization/Categories/Update.h"
#include "Core/Model/User.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIApplication.h"
#include "Shared/BuildConfig.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppFeatures.h"
#include "Talvik/App/AppNotificationNames.h"
#include "Talvik/App/Presentation/TopLevelPresentable.h"
#include "Talvik/Error/DeviceRegisterError.h"
#include "Talvik/Games/GameNotificationNames.h"
#include "Talvik/Response/Device/DeviceRegisterResponse.h"

namespace {

const QString testEnvironment = QStringLiteral("tpqa");
const QString developmentVersion = QStringLiteral("localbuild");

// RFC 3986 unreserved characters stay; everything else is percent-encoded.
QString queryComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

void DeviceRegisterable::registerForce(bool force)
{
    // The previous client's items are read once per process, from its keyring, which may take long to answer (it may
    // ask to be unlocked): they are read on the keychain's queue, and the offer or the registration goes on on the
    // main thread. The caller is not kept waiting either way.
    Keychain::async<bool>(
        [] {
            Keychain::Migration::identifier();
            Keychain::Migration::session();
            return true;
        },
        Platform::guarded(lifetime, [this, force](bool) {
            const LegacyItems legacy = legacyItems();
            if (legacy.identifier->value && legacy.session->value && !Defaults::hasUpgraded()) {
                upgradeLegacySession(legacy);
                return;
            }
            registerDevice(force);
        }));
}

DeviceRegisterable::LegacyItems DeviceRegisterable::legacyItems() const
{
    return {&Keychain::Migration::identifier(), &Keychain::Migration::session()};
}

void DeviceRegisterable::upgradeLegacySession(const LegacyItems &legacy)
{
    Account::requests().request<SessionFromUpgradeResponse>(
        sessionApiProvider(), SessionAPI::fromUpgrade(*legacy.session->value), nullptr,
        [unsetIdentifier = legacy.identifier->unset, unsetSession = legacy.session->unset](
            Platform::Result<SessionFromUpgradeResponse, Platform::RequestError> result) {
            // Only an answer settles the offer: a transport failure leaves the old session for the next launch.
            if (!result && !ResponseExt::errorCode(result.error()))
                return;
            // The keyring may take long to answer (it may ask to be unlocked): the window goes on meanwhile. The
            // new session is kept before the old items go, and the login goes on once both are done.
            std::optional<QString> session;
            if (result)
                session = result.value().session;
            Keychain::async<bool>(
                [session, unsetIdentifier, unsetSession] {
                    if (session)
                        Keychain::setSession(session);
                    if (unsetIdentifier)
                        unsetIdentifier();
                    if (unsetSession)
                        unsetSession();
                    return true;
                },
                [user = result ? result.value().user : decltype(result.value().user)(), session](bool) {
                    if (session) {
                        Store::User::setCurrent(user);
                        Defaults::setHasLaunched(true);
                        NotificationCenterExt::post(NotificationNameExt::loginSuccess());
                    }
                    Defaults::setHasUpgraded(true);
                });
        });
}

void DeviceRegisterable::registerDevice(bool force)
{
    AppFeatures::shared().notifications->registerPushNotifications();
    if (!force) {
        const auto last = Defaults::deviceLastRegistered();
        if (isRegistering() || (last && *last >= Platform::DateFormatEnvironment::now().addSecs(-registrationInterval)))
            return;
    }
    // This one takes over: the reply of one under way no longer counts.
    registration.drop();
    ++preparing;
    // The session, the keyring's identifier and the vendor id may take long to read (the keyring may ask to be
    // unlocked, the vendor id waits for the other program's lock file): they are read off the main thread, in this
    // order, and the request is built once they are known. The window goes on meanwhile.
    struct Known {
        std::optional<QString> session;
        DeviceAPI::Identity identity;
    };
    Keychain::async<Known>(
        [] {
            return Known{Keychain::session(), DeviceAPI::readIdentity(true)};
        },
        Platform::guarded(lifetime, [this](Known known) {
            --preparing;
            send(known.session, known.identity);
        }));
}

void DeviceRegisterable::send(const std::optional<QString> &session, const DeviceAPI::Identity &identity)
{
    // A registration sent or asked for later drops this one's reply: its own is the one that counts.
    Account::requests().request<DeviceRegisterResponse>(
        registration, deviceApiProvider(), DeviceAPI::registerDevice(identity), nullptr,
        Platform::guarded(lifetime,
                          [this, session](Platform::Result<DeviceRegisterResponse, Platform::RequestError> result) {
                              takeIn(session, result);
                          }));
}

void DeviceRegisterable::takeIn(const std::optional<QString> &session,
                                const Platform::Result<DeviceRegisterResponse, Platform::RequestError> &result)
{
    ++preparing;
    // The session now is read off the main thread, as it was for the request: the keyring may take long to answer.
    Keychain::async<std::optional<QString>>(
        [] { return Keychain::session(); },
        Platform::guarded(lifetime, [this, session, result](std::optional<QString> current) {
            --preparing;
            // A registration asked for meanwhile takes over from this one.
            if (isRegistering())
                return;
            // Sent for a login that has ended (a logout, or another login, meanwhile): its settings and its refusals
            // are not this person's.
            if (current != session)
                return;
            apply(result);
        }));
}

void DeviceRegisterable::apply(const Platform::Result<DeviceRegisterResponse, Platform::RequestError> &result)
{
    if (!result) {
        if (const auto code = ResponseExt::errorCode(result.error()))
            DeviceRegisterError(*code).handle();
        return;
    }
    const DeviceRegisterResponse &reply = result.value();
    Defaults::setDeviceLastRegistered(Platform::DateFormatEnvironment::now());
    AppFeatures::shared().notifications->deviceRegistered();
    Defaults::apply({reply.config, reply.supportEmail, reply.supportPhone, reply.pausedPlan});
    NotificationCenterExt::post(NotificationNameExt::servicePausedUpdated());
    NotificationCenterExt::post(NotificationNameExt::gameCenterConfigReady());
    if (!Defaults::hasLaunched()) {
        if (reply.env != testEnvironment)
            launchDovrek();
        Defaults::setHasLaunched(true);
    }
    if (!satisfiesMinimumVersion(reply.minVersion, BuildConfig::build()))
        showUpdateDialog();
}

bool DeviceRegisterable::satisfiesMinimumVersion(std::optional<qint64> minimum, const std::optional<QString> &build)
{
    if (!minimum || !build)
        return true;
    bool ok = false;
    const qint64 number = build->toLongLong(&ok);
    return !ok || number >= *minimum;
}

QUrl DeviceRegisterable::dovrekURL(const QString &deviceToken)
{
    const QString query = QStringLiteral("accept=") + queryComponent(QStringLiteral("login,invite"))
                          + QStringLiteral("&auth=") + queryComponent(deviceToken) + QStringLiteral("&client=")
                          + queryComponent(QStringLiteral("talvik"));
    return QUrl(EnvConfig::baseUrlDovrek() + QStringLiteral("/fetch_v2?") + query, QUrl::StrictMode);
}

void DeviceRegisterable::launchDovrek()
{
    const QUrl url = dovrekURL(APIDeviceContext::current()->token());
    if (url.isValid())
        UIApplication::shared().open(url);
}

void DeviceRegisterable::showUpdateDialog()
{
    if (BuildConfig::version() == developmentVersion)
        return;
    auto alert = std::make_shared<UIAlertController>(
        LocalizedString::Update::newVersion(), LocalizedString::Update::please(), UIAlertController::Style::alert);
    alert->addAction(
        UIAlertAction::make(LocalizedString::Update::now(), UIAlertAction::Style::defaultStyle, [](UIAlertAction &) {
            UIApplication::shared().open(QUrl(EnvConfig::urlAppStoreTalvik()));
        }));
    TopLevelPresentable::present(alert);
}
