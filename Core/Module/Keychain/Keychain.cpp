#include "Core/Module/Keychain/Keychain.h"

#include "Core/Extension/StringExt.h"
#include "Core/Log/Log.h"
#include "Core/Module/Keychain/KeyedArchive.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Keychain.h"

#include <mutex>

namespace {

const auto sessionKey = QStringLiteral("session");
const auto pimbrelSessionKey = QStringLiteral("pimbrelSession");
const auto identifierKey = QStringLiteral("identifier");
const auto mediaKeyKey = QStringLiteral("mediaKey");
const auto firstNameKey = QStringLiteral("firstName");
const auto videochatModeKey = QStringLiteral("videochatMode");
const auto userIDKey = QStringLiteral("userID");

std::optional<QString> account(const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    return QStringLiteral("net.lorvane.talvik:") + *key;
}

bool deleteAccount(const std::optional<QString> &account)
{
    if (!account)
        return false;
    return Platform::Keychain::shared()->remove(*account).isSuccess();
}

bool setBytes(const std::optional<QByteArray> &bytes, const std::optional<QString> &account)
{
    if (!bytes)
        return deleteAccount(account);
    if (!account)
        return false;
    return Platform::Keychain::shared()->set(*account, *bytes).isSuccess();
}

std::optional<QByteArray> getBytes(const std::optional<QString> &account)
{
    if (!account)
        return std::nullopt;
    auto result = Platform::Keychain::shared()->get(*account);
    if (result.isFailure()) {
        if (account->contains(QLatin1String("session")))
            Log::debug(QStringLiteral("Got result code %1 when accessing Keychain value for session")
                           .arg(int(result.error().kind)));
        return std::nullopt;
    }
    return std::move(result).value();
}

std::mutex legacyLock;
Keychain::Migration::LegacyKeychain &legacyKeychain()
{
    static Keychain::Migration::LegacyKeychain factory;
    return factory;
}

std::shared_ptr<Platform::Keychain> legacyKeychainFor(const QString &service)
{
    std::lock_guard guard(legacyLock);
    if (legacyKeychain())
        return legacyKeychain()(service);
    return std::make_shared<Platform::SecretServiceKeychain>(service);
}

std::mutex identifierLock;

} // namespace

bool Keychain::set(const std::optional<QString> &value, const std::optional<QString> &key)
{
    return setBytes(value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt, account(key));
}

std::optional<QString> Keychain::get(const std::optional<QString> &key)
{
    const auto bytes = getBytes(account(key));
    if (!bytes)
        return std::nullopt;
    QString text = QString::fromUtf8(*bytes);
    if (text.toUtf8() != *bytes)
        return std::nullopt;
    return text;
}

bool Keychain::unset(const std::optional<QString> &key)
{
    return deleteAccount(account(key));
}

bool Keychain::unsetAll()
{
    return Platform::Keychain::shared()->removeAll().isSuccess();
}

void Keychain::clear()
{
    setSession(std::nullopt);
    setUserID(std::nullopt);
    setMediaKey(std::nullopt);
    setFirstName(std::nullopt);
    setVideochatMode(std::nullopt);
    setPimbrelSession(std::nullopt);
}

std::optional<QString> Keychain::session()
{
    return get(sessionKey);
}
void Keychain::setSession(const std::optional<QString> &value)
{
    set(value, sessionKey);
}
std::optional<QString> Keychain::pimbrelSession()
{
    return get(pimbrelSessionKey);
}
void Keychain::setPimbrelSession(const std::optional<QString> &value)
{
    set(value, pimbrelSessionKey);
}
std::optional<QString> Keychain::mediaKey()
{
    return get(mediaKeyKey);
}
void Keychain::setMediaKey(const std::optional<QString> &value)
{
    set(value, mediaKeyKey);
}
std::optional<QString> Keychain::firstName()
{
    return get(firstNameKey);
}
void Keychain::setFirstName(const std::optional<QString> &value)
{
    set(value, firstNameKey);
}
std::optional<QString> Keychain::videochatMode()
{
    return get(videochatModeKey);
}
void Keychain::setVideochatMode(const std::optional<QString> &value)
{
    set(value, videochatModeKey);
}

std::optional<QString> Keychain::identifier()
{
    // Two first reads at once would otherwise each make an identifier.
    std::lock_guard guard(identifierLock);
    if (auto stored = get(identifierKey))
        return stored;
    const QString made = Migration::identifier().value.value_or(StringExt::uuid());
    set(made, identifierKey);
    return made;
}

std::optional<qint64> Keychain::userID()
{
    const QString text = get(userIDKey).value_or(QString());
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || text.trimmed() != text)
        return std::nullopt;
    return value;
}

void Keychain::setUserID(const std::optional<qint64> &value)
{
    if (!value)
        return;
    set(QString::number(*value), userIDKey);
    const auto contact = Store::User::from(*value);
    NotificationCenterExt::post(NotificationNameExt::userUpdate(), contact ? std::any(contact) : std::any());
}

std::shared_ptr<User> Keychain::user()
{
    return Store::User::from(userID());
}

void Keychain::setUser(const std::shared_ptr<User> &user)
{
    if (user)
        setUserID(user->id());
}

Keychain::Migration Keychain::Migration::read(const QString &account, const QString &service, const QString &entry)
{
    Migration migration;
    const auto keychain = legacyKeychainFor(service);
    if (keychain) {
        const auto bytes = keychain->get(account);
        if (bytes.isSuccess())
            migration.value = KeyedArchive::textEntry(bytes.value(), entry);
    }
    migration.unset = [account, service] {
        if (const auto keychain = legacyKeychainFor(service))
            keychain->remove(account);
    };
    return migration;
}

const Keychain::Migration &Keychain::Migration::session()
{
    static const Migration migration =
        read(QStringLiteral("LVUserAccount"), QStringLiteral("LVAccountService"), QStringLiteral("session"));
    return migration;
}

const Keychain::Migration &Keychain::Migration::identifier()
{
    static const Migration migration =
        read(QStringLiteral("LVDeviceAccount"), QStringLiteral("LVDeviceService"), QStringLiteral("uuid"));
    return migration;
}

void Keychain::Migration::setLegacyKeychain(LegacyKeychain keychain)
{
    std::lock_guard guard(legacyLock);
    legacyKeychain() = std::move(keychain);
}
