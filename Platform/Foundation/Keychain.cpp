/*
 * Stores secrets under account names, either in a hash in memory or in the desktop's Secret
 * Service. shared picks one of the two on first use and hands out the same object until setShared
 * replaces it. The Secret Service form turns each call into one or more jobs, which Worker queues
 * to its own thread while the caller blocks, and errorFrom translates failed outcomes into the
 * errors callers see. set and remove also keep a JSON list of accounts in an item of its own,
 * under indexLock, and removeAll works from that list.
 */
#include "Platform/Foundation/Keychain.h"

#include "Platform/Foundation/Configuration.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <future>

namespace Platform {

namespace {

const QLoggingCategory &lcKeychain()
{
    // QLoggingCategory keeps the pointer it is given instead of a copy, so these bytes must live
    // as long as the category.
    static const QByteArray name = configuration().keychainLogCategory;
    static const QLoggingCategory category(name.constData());
    return category;
}

std::mutex sharedLock;
// Gives out a reference to the slot itself, so callers hold sharedLock for as long as they use it.
std::shared_ptr<Keychain> &sharedSlot()
{
    static std::shared_ptr<Keychain> keychain;
    return keychain;
}

KeychainError notFound()
{
    return {KeychainError::Kind::itemNotFound, QStringLiteral("The keychain holds no such item.")};
}

const QString unavailableText = QStringLiteral(
    "No Secret Service is reachable, so the login cannot be kept. Start a keyring such as gnome-keyring in this "
    "desktop session (scripts/run does so).");

// The item that lists the accounts this keychain wrote; no account of the programs takes this form.
const QString indexAccount = QStringLiteral("keychain-index");

// Looks only at names owned at this moment. errorFrom uses the answer to tell a failing keyring
// from an absent one.
bool secretServiceOnBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    for (const QString &name : {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                QStringLiteral("org.kde.kwalletd6")}) {
        if (bus.interface()->isServiceRegistered(name).value())
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<Keychain> Keychain::shared()
{
    // Held over the creation too, so that two threads making the first call get the same keychain.
    std::lock_guard guard(sharedLock);
    auto &keychain = sharedSlot();
    if (!keychain) {
        // The variable is read only while the slot is empty; changing it later has no effect until
        // setShared clears the slot.
        if (qEnvironmentVariable(configuration().keychainVariable.constData()) == QLatin1String("memory"))
            keychain = std::make_shared<InMemoryKeychain>();
        else
            keychain = std::make_shared<SecretServiceKeychain>();
    }
    return keychain;
}

// Callers that already hold the previous keychain keep it alive through their own pointer and go
// on using it.
void Keychain::setShared(std::shared_ptr<Keychain> keychain)
{
    std::lock_guard guard(sharedLock);
    sharedSlot() = std::move(keychain);
}

Result<QByteArray, KeychainError> InMemoryKeychain::get(const QString &account)
{
    std::lock_guard guard(lock);
    const auto found = items.constFind(account);
    if (found == items.constEnd())
        return Result<QByteArray, KeychainError>::failure(notFound());
    return Result<QByteArray, KeychainError>::success(*found);
}

Result<Unit, KeychainError> InMemoryKeychain::set(const QString &account, const QByteArray &value)
{
    std::lock_guard guard(lock);
    items.insert(account, value);
    return Result<Unit, KeychainError>::success({});
}

Result<Unit, KeychainError> InMemoryKeychain::remove(const QString &account)
{
    std::lock_guard guard(lock);
    // QHash::remove tells whether the account was present, so no separate lookup is needed.
    if (!items.remove(account))
        return Result<Unit, KeychainError>::failure(notFound());
    return Result<Unit, KeychainError>::success({});
}

Result<Unit, KeychainError> InMemoryKeychain::removeAll()
{
    std::lock_guard guard(lock);
    items.clear();
    return Result<Unit, KeychainError>::success({});
}

// qtkeychain's jobs are asynchronous and run one at a time from the thread that started the first of them. They
// all run here, on one thread with its own event loop for the whole process, while the caller waits without
// running an event loop of its own: a nested loop on the main thread would run unrelated queued work in the middle
// of a keychain read.
class SecretServiceKeychain::Worker {
public:
    // Created by the first keychain that needs it and destroyed at process exit, which ends the
    // thread.
    static Worker &shared()
    {
        static Worker worker;
        return worker;
    }

    struct Outcome {
        // Starts as a failure, so an outcome that nobody filled in cannot pass for success.
        QKeychain::Error error = QKeychain::OtherError;
        QString errorString;
        QByteArray data;
    };

    enum class Operation { read, write, erase };

    Worker()
    {
        thread.setObjectName(QStringLiteral("keychain"));
        // Calls queued to an object run on the thread it belongs to; without this move the jobs
        // would land on the thread that created the worker.
        context.moveToThread(&thread);
        thread.start();
    }

    ~Worker()
    {
        // quit ends the event loop and wait lets the thread finish, as a QThread must not be
        // destroyed while it is still running.
        thread.quit();
        thread.wait();
    }

    // Queues one job to the worker thread and blocks until it finishes or the wait runs out. It
    // must not be called on the worker thread itself, which would then wait for a job that only it
    // can run.
    Outcome run(Operation operation, const QString &service, const QString &account, const QByteArray &data = {})
    {
        // Shared between the caller and the job's callback: a caller that gives up leaves first,
        // and a late answer then still has a promise to fill.
        auto promise = std::make_shared<std::promise<Outcome>>();
        auto future = promise->get_future();
        QMetaObject::invokeMethod(
            &context,
            [=] {
                QKeychain::Job *job = nullptr;
                switch (operation) {
                case Operation::read:
                    job = new QKeychain::ReadPasswordJob(service);
                    break;
                case Operation::write: {
                    auto *write = new QKeychain::WritePasswordJob(service);
                    write->setBinaryData(data);
                    job = write;
                    break;
                }
                case Operation::erase:
                    job = new QKeychain::DeletePasswordJob(service);
                    break;
                }
                // Never fall back to a plain settings file.
                job->setInsecureFallback(false);
                job->setAutoDelete(true);
                job->setKey(account);
                QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job *finished) {
                    Outcome outcome{finished->error(), finished->errorString(), {}};
                    // Only a read job carries data; for a write or an erase the field stays empty.
                    if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                        outcome.data = read->binaryData();
                    promise->set_value(std::move(outcome));
                });
                job->start();
            },
            Qt::QueuedConnection);
        // The service normally answers in milliseconds; its D-Bus calls give up on their own well before this.
        if (future.wait_for(std::chrono::minutes(2)) != std::future_status::ready)
            return Outcome{QKeychain::NoBackendAvailable, QStringLiteral("The Secret Service did not answer."), {}};
        return future.get();
    }

private:
    QThread thread;
    QObject context;
};

namespace {

// Sorts qtkeychain's errors into the kinds callers act on. The cases that break out of the switch,
// and unlisted errors when no known service is on the bus, end as serviceUnavailable.
KeychainError errorFrom(QKeychain::Error error, const QString &detail)
{
    switch (error) {
    case QKeychain::EntryNotFound:
        return notFound();
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return {KeychainError::Kind::accessDenied,
                QStringLiteral("The keyring refused access (is it locked?): ") + detail};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        break;
    default:
        if (secretServiceOnBus())
            return {KeychainError::Kind::other, QStringLiteral("The keychain failed: ") + detail};
    }
    static std::once_flag warned;
    // Logged once per process, as without a keyring each call would repeat it; the error itself is
    // returned every time.
    std::call_once(warned, [&] { qCWarning(lcKeychain).noquote() << unavailableText << "(" << detail << ")"; });
    return {KeychainError::Kind::serviceUnavailable, unavailableText};
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service)
    : worker(&Worker::shared())
    , service(service.isEmpty() ? configuration().keychainService : std::move(service))
{
}

SecretServiceKeychain::~SecretServiceKeychain() = default;

Result<QByteArray, KeychainError> SecretServiceKeychain::get(const QString &account)
{
    const auto outcome = worker->run(Worker::Operation::read, service, account);
    if (outcome.error != QKeychain::NoError)
        return Result<QByteArray, KeychainError>::failure(errorFrom(outcome.error, outcome.errorString));
    return Result<QByteArray, KeychainError>::success(outcome.data);
}

// Writes the item first and lists its account afterwards. Failing to write the list is only
// logged, because the item itself has been stored by then.
Result<Unit, KeychainError> SecretServiceKeychain::set(const QString &account, const QByteArray &value)
{
    const auto outcome = worker->run(Worker::Operation::write, service, account, value);
    if (outcome.error != QKeychain::NoError)
        return Result<Unit, KeychainError>::failure(errorFrom(outcome.error, outcome.errorString));

    // Reading, changing and writing the list must be one step: two threads adding "a" and "b"
    // could otherwise both read an empty list, and the later write would lose the other's account.
    std::lock_guard guard(indexLock);
    const auto index = worker->run(Worker::Operation::read, service, indexAccount);
    QJsonArray accounts =
        index.error == QKeychain::NoError ? QJsonDocument::fromJson(index.data).array() : QJsonArray();
    // Keeps each account listed once: setting "a" twice leaves ["a"] and skips the second write.
    if (!accounts.contains(account)) {
        accounts.append(account);
        const auto written = worker->run(Worker::Operation::write, service, indexAccount,
                                         QJsonDocument(accounts).toJson(QJsonDocument::Compact));
        if (written.error != QKeychain::NoError)
            qCWarning(lcKeychain) << "Could not list a new keychain item for later removal:" << written.errorString;
    }
    return Result<Unit, KeychainError>::success({});
}

Result<Unit, KeychainError> SecretServiceKeychain::remove(const QString &account)
{
    // qtkeychain reports success for a missing item, so a lookup first tells the two apart.
    const auto existing = worker->run(Worker::Operation::read, service, account);
    if (existing.error != QKeychain::NoError)
        return Result<Unit, KeychainError>::failure(errorFrom(existing.error, existing.errorString));
    const auto outcome = worker->run(Worker::Operation::erase, service, account);
    if (outcome.error != QKeychain::NoError)
        return Result<Unit, KeychainError>::failure(errorFrom(outcome.error, outcome.errorString));

    std::lock_guard guard(indexLock);
    const auto index = worker->run(Worker::Operation::read, service, indexAccount);
    if (index.error == QKeychain::NoError) {
        QJsonArray accounts = QJsonDocument::fromJson(index.data).array();
        // Goes backwards so that a removal does not shift entries still to be visited: taking "a"
        // out of ["a","b","a"] visits 2, 1 and 0 and leaves ["b"].
        for (qsizetype i = accounts.size() - 1; i >= 0; --i) {
            if (accounts.at(i).toString() == account)
                accounts.removeAt(i);
        }
        worker->run(Worker::Operation::write, service, indexAccount,
                    QJsonDocument(accounts).toJson(QJsonDocument::Compact));
    }
    return Result<Unit, KeychainError>::success({});
}

// Erases the listed accounts one by one and the list last. A failure on the way returns early with
// the list intact, so a later call can go through it again.
Result<Unit, KeychainError> SecretServiceKeychain::removeAll()
{
    std::lock_guard guard(indexLock);
    const auto index = worker->run(Worker::Operation::read, service, indexAccount);
    // Without a list there is nothing to erase, which counts as success.
    if (index.error == QKeychain::EntryNotFound)
        return Result<Unit, KeychainError>::success({});
    if (index.error != QKeychain::NoError)
        return Result<Unit, KeychainError>::failure(errorFrom(index.error, index.errorString));
    for (const QJsonValue &account : QJsonDocument::fromJson(index.data).array()) {
        const auto outcome = worker->run(Worker::Operation::erase, service, account.toString());
        // A listed account may already be gone, for example after an earlier call that stopped
        // halfway, so a missing item does not end the loop.
        if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
            return Result<Unit, KeychainError>::failure(errorFrom(outcome.error, outcome.errorString));
    }
    worker->run(Worker::Operation::erase, service, indexAccount);
    return Result<Unit, KeychainError>::success({});
}

bool SecretServiceKeychain::isReachable()
{
    // The probe item need not exist: "not found" is also an answer from the service, while any
    // other error counts as unreachable.
    const auto outcome = worker->run(Worker::Operation::read, service, QStringLiteral("reachability-probe"));
    return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
}

} // namespace Platform
