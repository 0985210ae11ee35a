#pragma once

// Helpers for tests of work that runs on queues and threads.

#include "Platform/Foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <mutex>
#include <vector>

#include <pthread.h>

namespace TestQueues {

inline QByteArray kernelThreadName()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return QByteArray(name);
}

// Entries added from any thread, read in the order they were added.
struct Recorder {
    std::mutex lock;
    std::vector<QString> entries;

    void add(const QString &entry)
    {
        std::lock_guard guard(lock);
        entries.push_back(entry);
    }
    std::vector<QString> snapshot()
    {
        std::lock_guard guard(lock);
        return entries;
    }
};

// Every labelled queue names the worker thread after its label; the kernel keeps the short form.
template <typename Q>
void expectThreadNamed(const char *label, const char *kernelName)
{
    QString seen;
    QByteArray seenByKernel;
    bool onMainThread = true;
    Q::sync([&] {
        seen = Platform::currentThreadName();
        seenByKernel = kernelThreadName();
        onMainThread = Platform::MainDispatch::isMainThread();
    });
    EXPECT_EQ(seen, QString::fromLatin1(label));
    EXPECT_EQ(seenByKernel, QByteArray(kernelName));
    EXPECT_FALSE(onMainThread);
}

// Qt's own pool cut to one thread while it lives, as on a machine with one core; Qt waits for that pool while it
// draws, so work that waits must not need a thread of it.
struct QtPoolOfOneThread {
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QtPoolOfOneThread() { QThreadPool::globalInstance()->setMaxThreadCount(1); }
    ~QtPoolOfOneThread() { QThreadPool::globalInstance()->setMaxThreadCount(threads); }
    QtPoolOfOneThread(const QtPoolOfOneThread &) = delete;
    QtPoolOfOneThread &operator=(const QtPoolOfOneThread &) = delete;
};

} // namespace TestQueues
