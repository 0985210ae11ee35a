#include "Core/Module/Keychain/Keychain.h"

#include "Core/Extension/StringExt.h"
#include "Core/Log/Log.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/KeyedArchive.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Network/RequestPreparation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <list>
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

// The items this process knows, by account (none: nothing is stored), when it keeps them; they belong to one
// keychain and are forgotten when another takes its place. A write bumps the generation, so that a read that started
// before it does not put back what the write replaced.
class KeptItems {
public:
    bool isEnabled()
    {
        std::lock_guard guard(lock);
        return enabled;
    }
    void setEnabled(bool keep)
    {
        std::lock_guard guard(lock);
        enabled = keep;
        forget();
    }
    std::optional<std::optional<QByteArray>> find(const Platform::Keychain *keychain, const QString &account)
    {
        std::lock_guard guard(lock);
        if (!enabled || keychain != source)
            return std::nullopt;
        const auto found = items.constFind(account);
        if (found == items.constEnd())
            return std::nullopt;
        return *found;
    }
    quint64 currentGeneration()
    {
        std::lock_guard guard(lock);
        return generation;
    }
    void read(const Platform::Keychain *keychain, quint64 startedAt, const QString &account,
              const std::optional<QByteArray> &value)
    {
        std::lock_guard guard(lock);
        if (!enabled || generation != startedAt)
            return;
        if (keychain != source) {
            forget();
            source = keychain;
        }
        items.insert(account, value);
    }
    // What a write left: the value, or nothing kept when it is unknown.
    void written(const Platform::Keychain *keychain, const QString &account,
                 const std::optional<std::optional<QByteArray>> &value)
    {
        std::lock_guard guard(lock);
        ++generation;
        if (keychain != source) {
            forget();
            source = keychain;
        }
        if (enabled && value)
            items.insert(account, *value);
        else
            items.remove(account);
    }
    void forgetAll()
    {
        std::lock_guard guard(lock);
        forget();
    }

private:
    void forget()
    {
        ++generation;
        items.clear();
        source = nullptr;
    }

    std::mutex lock;
    bool enabled = false;
    quint64 generation = 0;
    const Platform::Keychain *source = nullptr;
    QHash<QString, std::optional<QByteArray>> items;
};

// What a write leaves known of an item: its value (none: nothing stored), or none at all when it is unknown. Spelt
// out, because std::optional(std::optional<T>) deduces the inner type and would make "unknown" read as "nothing".
using KnownValue = std::optional<std::optional<QByteArray>>;
KnownValue known(std::optional<QByteArray> value)
{
    return KnownValue(std::in_place, std::move(value));
}

KeptItems &kept()
{
    static KeptItems instance;
    return instance;
}

// Sessions a logout ended while the keyring may still hold them (it was locked or refused the removal), kept outside
// the keyring in the shared container so that neither program takes such a session up again, in this run or a
// later one. The record holds a digest of each ended session, never the session itself, or "*" for a session the
// logout could not read; it goes once the keyring no longer holds an ended session.
class EndedSessions {
public:
    bool isEmpty()
    {
        std::lock_guard guard(lock);
        return !QFile::exists(path());
    }
    // Whether a stored session is one that was ended.
    bool covers(const QByteArray &session)
    {
        std::lock_guard guard(lock);
        const std::optional<QStringList> ended = entries();
        // A record that exists but cannot be read still says a logout happened.
        return !ended || ended->contains(anySession) || ended->contains(digest(session));
    }
    // None: a session that could not be read. False when the record could not be written.
    bool add(const std::optional<QByteArray> &session)
    {
        std::lock_guard guard(lock);
        QStringList ended = entries().value_or(QStringList{anySession});
        const QString entry = session ? digest(*session) : anySession;
        if (ended.contains(entry))
            return true;
        ended.append(entry);
        QDir().mkpath(FileManagerExt::containerURL().toLocalFile());
        QSaveFile file(path());
        if (file.open(QIODevice::WriteOnly) && file.write(ended.join(QLatin1Char('\n')).toUtf8() + '\n') >= 0
            && file.commit())
            return true;
        Log::error(QStringLiteral("The logout could not be recorded: %1").arg(file.errorString()));
        return false;
    }
    void drop()
    {
        std::lock_guard guard(lock);
        if (QFile::exists(path()) && !QFile::remove(path()))
            Log::error(QStringLiteral("The record of an ended session could not be removed."));
    }

private:
    static QString path() { return FileManagerExt::containerURL().toLocalFile() + QStringLiteral("/.ended-sessions"); }
    static QString digest(const QByteArray &session)
    {
        return QString::fromLatin1(QCryptographicHash::hash(session, QCryptographicHash::Sha256).toHex());
    }
    // The lines of the record: empty when there is none, none when it cannot be read.
    static std::optional<QStringList> entries()
    {
        QFile file(path());
        if (!file.exists())
            return QStringList();
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static inline const QString anySession = QStringLiteral("*");
    std::mutex lock;
};

EndedSessions &endedSessions()
{
    static EndedSessions instance;
    return instance;
}

const QString &sessionAccount()
{
    static const QString name = *account(sessionKey);
    return name;
}

// What the keychain did with a removal: the item is gone also when it was never there.
struct Removal {
    bool removed = false;
    bool gone = false;
};

Removal removeItem(const std::optional<QString> &account)
{
    if (!account)
        return {};
    const auto keychain = Platform::Keychain::shared();
    const auto removed = keychain->remove(*account);
    const bool gone = removed.isSuccess() || removed.error().kind == Platform::KeychainError::Kind::itemNotFound;
    kept().written(keychain.get(), *account, gone ? known(std::nullopt) : KnownValue());
    return {removed.isSuccess(), gone};
}

bool deleteAccount(const std::optional<QString> &account)
{
    return removeItem(account).removed;
}

bool setBytes(const std::optional<QByteArray> &bytes, const std::optional<QString> &account)
{
    if (!bytes)
        return deleteAccount(account);
    if (!account)
        return false;
    const auto keychain = Platform::Keychain::shared();
    const bool stored = keychain->set(*account, *bytes).isSuccess();
    kept().written(keychain.get(), *account, stored ? known(*bytes) : KnownValue());
    return stored;
}

// The item's bytes (none: nothing is stored), or none at all when the keychain could not tell.
std::optional<std::optional<QByteArray>> readBytes(const std::optional<QString> &account)
{
    if (!account)
        return std::optional<QByteArray>();
    const auto keychain = Platform::Keychain::shared();
    if (auto known = kept().find(keychain.get(), *account))
        return known;
    const quint64 startedAt = kept().currentGeneration();
    auto result = keychain->get(*account);
    if (result.isFailure()) {
        if (account->contains(QLatin1String("session")))
            Log::debug(QStringLiteral("Got result code %1 when accessing Keychain value for session")
                           .arg(int(result.error().kind)));
        if (result.error().kind != Platform::KeychainError::Kind::itemNotFound)
            return std::nullopt;
        kept().read(keychain.get(), startedAt, *account, std::nullopt);
        return std::optional<QByteArray>();
    }
    if (*account == sessionAccount() && endedSessions().covers(result.value())) {
        kept().read(keychain.get(), startedAt, *account, std::nullopt);
        return std::optional<QByteArray>();
    }
    kept().read(keychain.get(), startedAt, *account, result.value());
    return std::optional(std::move(result).value());
}

std::optional<QByteArray> getBytes(const std::optional<QString> &account)
{
    return readBytes(account).value_or(std::nullopt);
}

std::optional<QString> textOf(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QString text = QString::fromUtf8(*bytes);
    if (text.toUtf8() != *bytes)
        return std::nullopt;
    return text;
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

// Only a program that keeps its items in memory is their one writer, so only its record can be trusted.
void rememberSessionStored(const std::optional<bool> &stored)
{
    if (kept().isEnabled() && Defaults::sessionStored() != stored)
        Defaults::setSessionStored(stored);
}

// Records the session as ended before the keyring is asked to remove it: neither a refusal nor an end of the
// program in between may bring it back. The record goes once the keyring no longer holds the session.
bool endSession()
{
    const auto keychain = Platform::Keychain::shared();
    KnownValue stored = kept().find(keychain.get(), sessionAccount());
    if (!stored) {
        auto read = keychain->get(sessionAccount());
        if (read.isSuccess())
            stored = known(std::move(read).value());
        else if (read.error().kind == Platform::KeychainError::Kind::itemNotFound)
            stored = known(std::nullopt);
    }
    // Nothing stored: nothing to end (an ended session this program no longer sees is in the record already).
    const bool nothingStored = stored && !*stored;
    const bool recorded = nothingStored || endedSessions().add(stored ? *stored : std::nullopt);
    const Removal removal = removeItem(sessionAccount());
    if (removal.gone) {
        endedSessions().drop();
    } else {
        // This run has ended it, whatever the keyring and the record keep.
        kept().written(keychain.get(), sessionAccount(), known(std::nullopt));
        if (!nothingStored)
            Log::error(QStringLiteral("The keyring kept the ended session; it is removed at a later start."));
    }
    rememberSessionStored(removal.gone || recorded ? std::optional(false) : std::nullopt);
    return removal.removed;
}

// A program that keeps its items reads the session and the installation's identifier ahead of each request it builds
// on the main thread while it does not know them yet: on the keychain's queue, behind the keychain work queued
// before, and the request is built once they are known, its headers then reading them from memory. The keyring may
// take long to answer (it may ask to be unlocked): the window goes on meanwhile. Work on other threads may wait.
void readAheadOfRequest(std::function<void()> ready)
{
    const auto keychain = Platform::Keychain::shared();
    const bool known =
        kept().find(keychain.get(), sessionAccount()) && kept().find(keychain.get(), *account(identifierKey));
    if (known || !Platform::MainDispatch::isMainThread()) {
        ready();
        return;
    }
    Keychain::async<bool>(
        [] {
            Keychain::session();
            Keychain::identifier();
            return true;
        },
        [ready = std::move(ready)](bool) { ready(); });
}

} // namespace

bool Keychain::set(const std::optional<QString> &value, const std::optional<QString> &key)
{
    return setBytes(value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt, account(key));
}

std::optional<QString> Keychain::get(const std::optional<QString> &key)
{
    return textOf(getBytes(account(key)));
}

bool Keychain::unset(const std::optional<QString> &key)
{
    return deleteAccount(account(key));
}

bool Keychain::unsetAll()
{
    const bool removed = Platform::Keychain::shared()->removeAll().isSuccess();
    kept().forgetAll();
    if (removed)
        endedSessions().drop();
    return removed;
}

void Keychain::keepItemsInMemory(bool keep)
{
    kept().setEnabled(keep);
    Platform::RequestPreparation::set(keep ? readAheadOfRequest : Platform::RequestPreparation::Preparation());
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
    const auto bytes = readBytes(account(sessionKey));
    if (!bytes)
        return std::nullopt;
    std::optional<QString> value = textOf(*bytes);
    rememberSessionStored(value && !value->isEmpty());
    return value;
}
bool Keychain::setSession(const std::optional<QString> &value)
{
    if (!value)
        return endSession();
    const bool stored = set(value, sessionKey);
    // The keyring holds the new session in place of any ended one.
    if (stored)
        endedSessions().drop();
    rememberSessionStored(stored ? std::optional(!value->isEmpty()) : std::nullopt);
    return stored;
}
bool Keychain::finishLogout()
{
    if (endedSessions().isEmpty())
        return true;
    const auto read = Platform::Keychain::shared()->get(sessionAccount());
    if (read.isFailure() && read.error().kind != Platform::KeychainError::Kind::itemNotFound)
        return false;
    // A session the record does not cover came with a later login.
    if (read.isSuccess() && !endedSessions().covers(read.value())) {
        endedSessions().drop();
        return true;
    }
    clear();
    return endedSessions().isEmpty();
}
bool Keychain::hasSession()
{
    // A record of ended sessions may have been written since the last known session was noted (a logout the keyring
    // refused, or a login ended from outside the program): the keyring's session is then read and judged against it.
    if (kept().isEnabled() && endedSessions().isEmpty()) {
        if (const std::optional<bool> stored = Defaults::sessionStored())
            return *stored;
    }
    const std::optional<QString> value = session();
    return value && !value->isEmpty();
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
    const auto bytes = readBytes(account(identifierKey));
    if (!bytes) {
        // The keychain could not tell: the stored identity must not be replaced, and the requests of this run
        // still agree on one identifier.
        static const QString untilReadable = StringExt::uuid();
        return untilReadable;
    }
    if (auto stored = textOf(*bytes))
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
    NotificationCenterExt::post(NotificationNameExt::userUpdate(), contact);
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

namespace {

// One legacy item as read from the keyrings where the previous client's items live: read on first use, and again
// only once those keyrings are replaced (never in the app, so once per process). A reading is never freed, since
// callers keep a reference to it.
struct MigrationReading {
    std::mutex lock;
    std::list<Keychain::Migration> made;
    const Keychain::Migration *current = nullptr;

    const Keychain::Migration &get(const QString &account, const QString &service, const QString &entry)
    {
        std::lock_guard guard(lock);
        if (!current) {
            made.push_back(Keychain::Migration::read(account, service, entry));
            current = &made.back();
        }
        return *current;
    }
    void forget()
    {
        std::lock_guard guard(lock);
        current = nullptr;
    }
};

MigrationReading sessionReading;
MigrationReading identifierReading;

} // namespace

const Keychain::Migration &Keychain::Migration::session()
{
    return sessionReading.get(QStringLiteral("LVUserAccount"), QStringLiteral("LVAccountService"),
                              QStringLiteral("session"));
}

const Keychain::Migration &Keychain::Migration::identifier()
{
    return identifierReading.get(QStringLiteral("LVDeviceAccount"), QStringLiteral("LVDeviceService"),
                                 QStringLiteral("uuid"));
}

void Keychain::Migration::setLegacyKeychain(LegacyKeychain keychain)
{
    {
        std::lock_guard guard(legacyLock);
        legacyKeychain() = std::move(keychain);
    }
    // What was read from the keyrings before is not what these hold.
    sessionReading.forget();
    identifierReading.forget();
}

namespace {

const Platform::SerialDispatchQueue &keychainQueue()
{
    static const Platform::SerialDispatchQueue queue(QStringLiteral("keychain"), Platform::DispatchQoS::userInitiated);
    return queue;
}

} // namespace

void Keychain::waitForPendingWork()
{
    keychainQueue().sync([] {});
}

void Keychain::runAsync(std::function<void()> work, std::function<void()> then)
{
    keychainQueue().async([work = std::move(work), then = std::move(then)]() mutable {
        work();
        Platform::MainDispatch::async(std::move(then));
    });
}
