#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

namespace Platform {

// Hands work from media threads to the main thread. The media side only takes a mutex and writes a byte to a pipe;
// the main thread's notifier runs the work. Closing drops what is still queued and refuses more, so nothing runs
// after its owner has gone.
class MainThreadQueue : public std::enable_shared_from_this<MainThreadQueue> {
public:
    static std::shared_ptr<MainThreadQueue> make();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue &) = delete;
    MainThreadQueue &operator=(const MainThreadQueue &) = delete;

    // Any thread.
    void post(std::function<void()> work);
    // Main thread.
    void close();

private:
    MainThreadQueue() = default;
    void drain();

    std::mutex lock;
    std::deque<std::function<void()>> pending;
    bool open = true;
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
};

} // namespace Platform
