#pragma once

#include "Platform/Foundation/Keychain.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

// An in-memory keychain that takes its time to read the items whose account ends with `suffix`, as a keyring that asks
// to be unlocked does: the first `times` such reads each wait `delay`. `busy` is true while one waits, for
// MainThreadGaps to count the main thread's turns meanwhile.
class SlowKeychain : public Platform::InMemoryKeychain {
public:
    SlowKeychain(QString suffix, std::chrono::milliseconds delay, int times = 1)
        : suffix(std::move(suffix))
        , delay(delay)
        , slowReads(times)
    {
    }

    Platform::Result<QByteArray, Platform::KeychainError> get(const QString &account) override
    {
        if (account.endsWith(suffix) && slowReads.fetch_sub(1) > 0) {
            busy = true;
            std::this_thread::sleep_for(delay);
            busy = false;
        }
        return InMemoryKeychain::get(account);
    }

    std::atomic<bool> busy{false};

private:
    const QString suffix;
    const std::chrono::milliseconds delay;
    std::atomic<int> slowReads;
};
