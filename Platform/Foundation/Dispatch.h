#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace Platform {

// A point in time on the monotonic clock; deadlines of delayed work are given as one.
using DispatchTime = std::chrono::steady_clock::time_point;

// The urgency a queue asks for. Threads of one Linux process share one scheduling class, so the class is kept for
// callers but does not change when work runs.
enum class DispatchQoS { background, utility, default_, userInitiated, userInteractive, unspecified };

using DispatchBlock = std::function<void()>;

// Work for the main thread, carried by the Qt event loop of the QCoreApplication.
namespace MainDispatch {

// True on the thread that runs the application's event loop.
bool isMainThread();

// Queues the block behind the work already queued on the main thread; never runs it before returning.
void async(DispatchBlock block);

// Runs the block on the main thread and returns after it has run. Called on the main thread it runs the block at
// once: waiting for the main thread from the main thread could never return.
void sync(DispatchBlock block);

// Runs the block at once when called on the main thread, otherwise queues it there without waiting.
void run(DispatchBlock block);

} // namespace MainDispatch

// Work for any worker thread, started at once, side by side with other work. A block may wait (for the main
// thread, a download, a long conversion): the workers are not the pool Qt draws with, so a waiting block holds up
// neither the window nor other background work, however few cores the machine has.
namespace BackgroundDispatch {

void async(DispatchBlock block);

} // namespace BackgroundDispatch

// The main thread's queue as a value, for callers that hold a queue.
struct MainDispatchQueue {
    void async(DispatchBlock block) const { MainDispatch::async(std::move(block)); }
    void sync(DispatchBlock block) const { MainDispatch::sync(std::move(block)); }
};

// A serial queue: blocks run one at a time, in the order they were queued, on worker threads. Each block first
// names its thread after the queue's label (see systemThreadName); the name is not restored afterwards.
// Copies share one queue. Work keeps the queue alive until it has run.
class SerialDispatchQueue {
public:
    explicit SerialDispatchQueue(QString label, DispatchQoS qos = DispatchQoS::default_);

    const QString &label() const;
    DispatchQoS qos() const;

    void async(DispatchBlock block) const;
    void asyncAt(DispatchTime deadline, DispatchBlock block) const;
    // Returns after the block has run on the queue, behind the work queued before it. Must not be called from a
    // block of the same queue: that block would wait for itself.
    void sync(DispatchBlock block) const;

    struct State;

private:
    std::shared_ptr<State> state;
};

// The label the current thread was last named with by a queue: the full label, which the kernel may not hold in
// full. Empty on threads no queue has named.
QString currentThreadName();

// The name the kernel gets for a queue label. Linux keeps at most 15 bytes of a thread name, so a reverse-DNS label
// loses everything up to its last "." ("net.example.backgroundqueue" becomes "backgroundqueue", which keeps the
// labels of one maker apart) and what remains is cut to its first 15 bytes, never inside a UTF-8 character.
QByteArray systemThreadName(const QString &label);

} // namespace Platform
