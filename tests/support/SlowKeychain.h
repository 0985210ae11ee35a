#pragma once

#include "Platform/Foundation/Keychain.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

// An in-memory keychain that takes its time to read the items whose account ends with `suffix`, as a keyring that asks
// to be unlocked does: the first `times` such reads each wait `delay`. `busy` is true while one waits, for
// MainThreadGaps to count the main thread's turns meanwhile. With `Slow::writes`, writes of those items wait instead.
class SlowKeychain : public Platform::InMemoryKeychain {
public:
    enum class Slow { reads, writes };

    SlowKeychain(QString suffix, std::chrono::milliseconds delay, int times = 1, Slow slow = Slow::reads)
        : suffix(std::move(suffix))
        , delay(delay)
        , slow(slow)
        , slowCalls(times)
    {
    }

    Platform::Result<QByteArray, Platform::KeychainError> get(const QString &account) override
    {
        if (slow == Slow::reads)
            wait(account);
        return InMemoryKeychain::get(account);
    }

    Platform::Result<Platform::Unit, Platform::KeychainError> set(const QString &account,
                                                                  const QByteArray &value) override
    {
        if (slow == Slow::writes)
            wait(account);
        return InMemoryKeychain::set(account, value);
    }

    std::atomic<bool> busy{false};

private:
    void wait(const QString &account)
    {
        if (account.endsWith(suffix) && slowCalls.fetch_sub(1) > 0) {
            busy = true;
            std::this_thread::sleep_for(delay);
            busy = false;
        }
    }

    const QString suffix;
    const std::chrono::milliseconds delay;
    const Slow slow;
    std::atomic<int> slowCalls;
};
