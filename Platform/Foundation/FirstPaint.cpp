/*
 * Puts a three-state gate, guarded by one mutex, in front of deferred work: open runs it at once
 * on the caller's thread, held queues it, quitting discards it. release and drop both empty the
 * queue through leave; the first then runs the work, the second destroys it.
 */
#include "Platform/Foundation/FirstPaint.h"

#include "Platform/Foundation/Dispatch.h"

#include <mutex>
#include <vector>

namespace Platform::FirstPaint {

namespace {

enum class State { open, held, quitting };

std::mutex lock;
State state = State::open;
std::vector<std::function<void()>> waiting;

std::vector<std::function<void()>> leave(State next)
{
    std::lock_guard guard(lock);
    // Quitting ends only with a new hold.
    if (state != State::quitting)
        state = next;
    // Handing the list out lets work run after the lock is released, so it can call whenPainted
    // itself.
    return std::exchange(waiting, {});
}

} // namespace

void hold()
{
    std::lock_guard guard(lock);
    state = State::held;
}

void release()
{
    std::vector<std::function<void()>> work = leave(State::open);
    if (work.empty())
        return;
    MainDispatch::run([work = std::move(work)] {
        for (const auto &each : work)
            each();
    });
}

void drop()
{
    leave(State::quitting);
}

bool isHeld()
{
    std::lock_guard guard(lock);
    return state != State::open;
}

void whenPainted(std::function<void()> work)
{
    {
        std::lock_guard guard(lock);
        if (state == State::quitting)
            return;
        if (state == State::held) {
            waiting.push_back(std::move(work));
            return;
        }
    }
    work();
}

} // namespace Platform::FirstPaint
