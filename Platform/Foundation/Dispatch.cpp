#include "Platform/Foundation/Dispatch.h"

#include "Platform/Foundation/SignalStack.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

namespace {

thread_local QString threadLabel;

// The threads a pool has run work on. At exit a pool waits for the work in hand and lets its threads go, but a thread
// it let go may still be ending (releasing its thread data) as the program's last exit steps run; on a busy machine
// the leak check of a sanitizer build then finds that data held by nothing. Destroyed after its pool, this waits,
// briefly, until those threads have gone.
class PoolThreads {
public:
    ~PoolThreads()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::lock_guard guard(lock);
        for (const pid_t thread : threads) {
            while (running(thread) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Called by work as it starts; notes its thread once.
    void noteCurrent()
    {
        thread_local bool noted = false;
        if (noted)
            return;
        noted = true;
        const auto thread = static_cast<pid_t>(::syscall(SYS_gettid));
        std::lock_guard guard(lock);
        // Threads that ended since (the pool's idle expiry) are forgotten on the way.
        std::erase_if(threads, [](pid_t each) { return !running(each); });
        threads.push_back(thread);
    }

private:
    static bool running(pid_t thread)
    {
        return ::access(("/proc/self/task/" + QByteArray::number(thread)).constData(), F_OK) == 0;
    }

    std::mutex lock;
    std::vector<pid_t> threads;
};

// Workers of every serial queue and of background work. A block that waits (a sync call, a keychain round trip) holds
// its thread, so the pool allows far more threads than cores; idle threads end after the pool's expiry time.
class WorkerPool {
public:
    WorkerPool() { pool.setMaxThreadCount(qMax(64, QThread::idealThreadCount() * 8)); }

    void start(std::function<void()> work)
    {
        pool.start([this, work = std::move(work)] {
            threads.noteCurrent();
            work();
        });
    }

private:
    // Declared first, destroyed last: after the pool has let its threads go.
    PoolThreads threads;
    QThreadPool pool;
};

WorkerPool &workers()
{
    static WorkerPool pool;
    return pool;
}

void nameCurrentThread(const QString &label, const QByteArray &systemName)
{
    giveThreadSignalStack();
    threadLabel = label;
    pthread_setname_np(pthread_self(), systemName.constData());
}

} // namespace

void BackgroundDispatch::async(DispatchBlock block)
{
    workers().start([block = std::move(block)] {
        // A worker may have served a serial queue before: its name no longer applies.
        nameCurrentThread(QString(), QByteArrayLiteral("background"));
        if (block)
            block();
    });
}

struct SerialDispatchQueue::State : std::enable_shared_from_this<SerialDispatchQueue::State> {
    QString label;
    QByteArray systemName;
    DispatchQoS qos = DispatchQoS::default_;

    std::mutex lock;
    std::deque<DispatchBlock> pending;
    bool draining = false;

    void enqueue(DispatchBlock block)
    {
        {
            std::lock_guard guard(lock);
            pending.push_back(std::move(block));
            if (draining)
                return;
            draining = true;
        }
        workers().start([self = shared_from_this()] { self->drain(); });
    }

    void drain()
    {
        for (;;) {
            DispatchBlock block;
            {
                std::lock_guard guard(lock);
                if (pending.empty()) {
                    draining = false;
                    return;
                }
                block = std::move(pending.front());
                pending.pop_front();
            }
            nameCurrentThread(label, systemName);
            if (block)
                block();
        }
    }
};

namespace {

// Holds delayed work for serial queues until its deadline, on one thread of its own.
class DelayScheduler {
public:
    static DelayScheduler &instance()
    {
        // The workers are made first so that they outlive the scheduler at exit.
        workers();
        static DelayScheduler scheduler;
        return scheduler;
    }

    void schedule(DispatchTime deadline, std::shared_ptr<SerialDispatchQueue::State> queue, DispatchBlock block)
    {
        std::lock_guard guard(lock);
        if (!thread.joinable())
            thread = std::thread([this] { run(); });
        entries.emplace(deadline, Entry{std::move(queue), std::move(block)});
        wake.notify_one();
    }

    ~DelayScheduler()
    {
        {
            std::lock_guard guard(lock);
            stopping = true;
            wake.notify_one();
        }
        if (thread.joinable())
            thread.join();
    }

private:
    struct Entry {
        std::shared_ptr<SerialDispatchQueue::State> queue;
        DispatchBlock block;
    };

    void run()
    {
        pthread_setname_np(pthread_self(), "dispatch-timer");
        std::unique_lock guard(lock);
        while (!stopping) {
            if (entries.empty()) {
                wake.wait(guard);
                continue;
            }
            const auto first = entries.begin();
            if (first->first > std::chrono::steady_clock::now()) {
                wake.wait_until(guard, first->first);
                continue;
            }
            Entry entry = std::move(first->second);
            entries.erase(first);
            guard.unlock();
            entry.queue->enqueue(std::move(entry.block));
            guard.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    // Equal deadlines keep the order in which they were scheduled.
    std::multimap<DispatchTime, Entry> entries;
    bool stopping = false;
    std::thread thread;
};

} // namespace

SerialDispatchQueue::SerialDispatchQueue(QString label, DispatchQoS qos)
    : state(std::make_shared<State>())
{
    state->systemName = systemThreadName(label);
    state->label = std::move(label);
    state->qos = qos;
}

const QString &SerialDispatchQueue::label() const
{
    return state->label;
}

DispatchQoS SerialDispatchQueue::qos() const
{
    return state->qos;
}

void SerialDispatchQueue::async(DispatchBlock block) const
{
    state->enqueue(std::move(block));
}

void SerialDispatchQueue::asyncAt(DispatchTime deadline, DispatchBlock block) const
{
    if (deadline <= std::chrono::steady_clock::now())
        state->enqueue(std::move(block));
    else
        DelayScheduler::instance().schedule(deadline, state, std::move(block));
}

void SerialDispatchQueue::sync(DispatchBlock block) const
{
    std::promise<void> done;
    auto finished = done.get_future();
    state->enqueue([&block, &done] {
        if (block)
            block();
        done.set_value();
    });
    finished.wait();
}

QString currentThreadName()
{
    return threadLabel;
}

QByteArray systemThreadName(const QString &label)
{
    constexpr qsizetype limit = 15;
    const qsizetype dot = label.lastIndexOf(QLatin1Char('.'));
    QByteArray name = (dot >= 0 && dot + 1 < label.size() ? label.mid(dot + 1) : label).toUtf8();
    if (name.size() <= limit)
        return name;
    qsizetype cut = limit;
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(name.at(cut)) & 0xC0) == 0x80)
        --cut;
    name.truncate(cut);
    return name;
}

namespace MainDispatch {

namespace {

// Workers may hand work to the main thread while the application object is being destroyed at the end of main.
// Posting is done under this lock, and the application's post routine (the first thing its destructor runs) marks
// it gone under the same lock, so that late work is dropped instead of posted to a dying object.
std::mutex applicationLock;
QCoreApplication *registeredApplication = nullptr;
bool applicationAlive = false;

void applicationGoing()
{
    std::lock_guard guard(applicationLock);
    applicationAlive = false;
}

// Runs post with the live application under the lock; does nothing once it is going or before it exists.
template <typename Post>
void withLiveApplication(Post &&post)
{
    std::lock_guard guard(applicationLock);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (app != registeredApplication) {
        registeredApplication = app;
        applicationAlive = true;
        qAddPostRoutine(applicationGoing);
    }
    if (applicationAlive)
        post(app);
}

DispatchBlock orEmpty(DispatchBlock block)
{
    return block ? std::move(block) : DispatchBlock([] {});
}

} // namespace

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void async(DispatchBlock block)
{
    withLiveApplication([&](QCoreApplication *app) {
        QMetaObject::invokeMethod(app, orEmpty(std::move(block)), Qt::QueuedConnection);
    });
}

void run(DispatchBlock block)
{
    if (isMainThread()) {
        if (block)
            block();
        return;
    }
    async(std::move(block));
}

void sync(DispatchBlock block)
{
    if (isMainThread() || !QCoreApplication::instance()) {
        if (block)
            block();
        return;
    }
    auto done = std::make_shared<std::promise<bool>>();
    auto finished = done->get_future();
    bool posted = false;
    withLiveApplication([&](QCoreApplication *app) {
        posted = true;
        // Only the posted work holds the promise: if the application drops it unrun, the wait ends.
        QMetaObject::invokeMethod(
            app,
            [&block, done = std::move(done)] {
                if (block)
                    block();
                done->set_value(true);
            },
            Qt::QueuedConnection);
    });
    // Once the application is going nothing will run the block: the caller does not wait for it.
    if (posted)
        finished.wait();
}

} // namespace MainDispatch

} // namespace Platform
