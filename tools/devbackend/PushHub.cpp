/*
 * Hands payloads from callers of deliver to threads waiting in next, through one queue per token
 * behind a shared mutex and condition variable.
 */
#include "tools/devbackend/PushHub.h"

#include <chrono>

namespace DevBackend {

namespace {
constexpr std::size_t queueLimit = 100;
}

void PushHub::deliver(const QString &token, const QString &channel, const QByteArray &payload)
{
    {
        std::lock_guard guard(lock);
        std::deque<Event> &queue = queues[token];
        queue.push_back(Event{++lastId, channel, payload});
        while (queue.size() > queueLimit)
            queue.pop_front();
    }
    // Waiters for all tokens share one condition variable, so waking a single one could pick a
    // subscriber whose queue is empty.
    changed.notify_all();
}

std::optional<PushHub::Event> PushHub::next(const QString &token, int timeoutMs)
{
    std::unique_lock guard(lock);
    changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                     [&] { return closed || !queues.value(token).empty(); });
    // Closing wins over queued events, which are then no longer handed out.
    if (closed)
        return std::nullopt;
    auto it = queues.find(token);
    if (it == queues.end() || it->empty())
        return std::nullopt;
    Event event = it->front();
    it->pop_front();
    return event;
}

bool PushHub::isClosed() const
{
    std::lock_guard guard(lock);
    return closed;
}

void PushHub::close()
{
    {
        std::lock_guard guard(lock);
        closed = true;
    }
    changed.notify_all();
}

} // namespace DevBackend
