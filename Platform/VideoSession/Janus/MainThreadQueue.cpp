/*
 * Posted closures wait in a mutex-guarded list while a pipe byte wakes the notifier. Its thread
 * then takes the whole batch and runs it in order.
 */
#include "Platform/VideoSession/Janus/MainThreadQueue.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {

std::shared_ptr<MainThreadQueue> MainThreadQueue::make()
{
    std::shared_ptr<MainThreadQueue> queue(new MainThreadQueue());
    if (::pipe2(queue->fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return queue;
    // If the pipe failed, both descriptors stay -1 and post() drops its work.
    queue->notifier = std::make_unique<QSocketNotifier>(queue->fds[0], QSocketNotifier::Read);
    // Held weakly: the queue owns the notifier, so a shared pointer here would keep the queue
    // alive.
    QObject::connect(queue->notifier.get(), &QSocketNotifier::activated,
                     [weak = std::weak_ptr<MainThreadQueue>(queue)] {
                         if (auto self = weak.lock())
                             self->drain();
                     });
    return queue;
}

MainThreadQueue::~MainThreadQueue()
{
    notifier.reset();
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

void MainThreadQueue::post(std::function<void()> work)
{
    std::lock_guard guard(lock);
    if (!open || fds[1] < 0)
        return;
    const bool wasEmpty = pending.empty();
    pending.push_back(std::move(work));
    // Three posts before a drain write one byte, for the first.
    if (wasEmpty) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fds[1], &byte, 1);
    }
}

void MainThreadQueue::close()
{
    std::lock_guard guard(lock);
    open = false;
    pending.clear();
}

void MainThreadQueue::drain()
{
    char bytes[64];
    // Emptied before the swap; read afterwards, it could swallow the byte of newer work and leave
    // that waiting.
    while (::read(fds[0], bytes, sizeof bytes) > 0) { }
    std::deque<std::function<void()>> work;
    {
        std::lock_guard guard(lock);
        work.swap(pending);
    }
    // Work may close the queue (its owner going away): stop then.
    auto self = shared_from_this();
    for (auto &item : work) {
        {
            std::lock_guard guard(lock);
            if (!open)
                return;
        }
        // Run unlocked, so work may call post() or close() without deadlock.
        item();
    }
}

} // namespace Platform
