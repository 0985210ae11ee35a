#pragma once

#include "Platform/Foundation/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace Platform {

struct KeychainError {
    enum class Kind {
        itemNotFound,       // nothing is stored under the account
        serviceUnavailable, // no Secret Service answers: nothing can be kept
        accessDenied,       // the keyring is locked or refused the request
        other,
    };

    Kind kind = Kind::other;
    // Says what went wrong in words a person can act on; never holds a secret.
    QString message;

    QString localizedDescription() const { return message; }
};

// Generic-password items: bytes kept under an account name. Each call is synchronous and may be made from any
// thread; the items are shared by every program of the maker that runs as this user.
class Keychain {
public:
    virtual ~Keychain() = default;

    virtual Result<QByteArray, KeychainError> get(const QString &account) = 0;
    // Replaces whatever was stored under the account.
    virtual Result<Unit, KeychainError> set(const QString &account, const QByteArray &value) = 0;
    // Fails with itemNotFound when nothing was stored.
    virtual Result<Unit, KeychainError> remove(const QString &account) = 0;
    // Removes every item this keychain holds.
    virtual Result<Unit, KeychainError> removeAll() = 0;

    // The process's keychain. By default the Secret Service one; the configured keychain variable set to "memory"
    // selects an in-memory one that forgets everything at exit (for trying the programs out without a keyring).
    static std::shared_ptr<Keychain> shared();
    // Replaces the process's keychain, for tests; null restores the default.
    static void setShared(std::shared_ptr<Keychain> keychain);
};

// Items in this process's memory only, for tests.
class InMemoryKeychain : public Keychain {
public:
    Result<QByteArray, KeychainError> get(const QString &account) override;
    Result<Unit, KeychainError> set(const QString &account, const QByteArray &value) override;
    Result<Unit, KeychainError> remove(const QString &account) override;
    Result<Unit, KeychainError> removeAll() override;

private:
    std::mutex lock;
    QHash<QString, QByteArray> items;
};

// Items in the desktop's Secret Service (gnome-keyring, KWallet) through qtkeychain, under one service name (by
// default the configured one). The
// service keeps them encrypted; they are never written anywhere in clear text. The accounts written are listed in
// one further item of the service, so that removeAll can find them.
class SecretServiceKeychain : public Keychain {
public:
    explicit SecretServiceKeychain(QString service = {});
    ~SecretServiceKeychain() override;

    Result<QByteArray, KeychainError> get(const QString &account) override;
    Result<Unit, KeychainError> set(const QString &account, const QByteArray &value) override;
    Result<Unit, KeychainError> remove(const QString &account) override;
    Result<Unit, KeychainError> removeAll() override;

    // True when a Secret Service answers a lookup.
    bool isReachable();

private:
    class Worker;
    Worker *worker;
    QString service;
    std::mutex indexLock;
};

} // namespace Platform
