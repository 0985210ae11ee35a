#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

// The in-memory cache of the system: values held by reference under text keys, safe to use from several threads.
// Bounded: past its count limit, or its cost limit when it has one, the least recently used entries go first, so no
// cache grows without end. Nothing may rely on an entry staying.
template <typename Value>
class MemoryCache {
public:
    using Cost = std::function<qint64(const Value &)>;
    static constexpr std::size_t defaultCountLimit = 256;

    explicit MemoryCache(std::size_t countLimit = defaultCountLimit)
        : MemoryCache(QString(), countLimit)
    {
    }
    // A cost limit of 0 leaves the total cost unbounded.
    explicit MemoryCache(QString name, std::size_t countLimit = defaultCountLimit, qint64 costLimit = 0, Cost cost = {})
        : cacheName(std::move(name))
        , countLimit(std::max<std::size_t>(1, countLimit))
        , costLimit(costLimit)
        , cost(std::move(cost))
    {
    }
    MemoryCache(const MemoryCache &) = delete;
    MemoryCache &operator=(const MemoryCache &) = delete;

    const QString &name() const { return cacheName; }

    std::shared_ptr<Value> object(const QString &key)
    {
        std::lock_guard guard(lock);
        return lookupLocked(key);
    }
    // None changes nothing.
    void setObject(const std::shared_ptr<Value> &value, const QString &key)
    {
        if (!value)
            return;
        std::lock_guard guard(lock);
        insertLocked(key, value);
    }
    void removeObject(const QString &key)
    {
        std::lock_guard guard(lock);
        if (const auto found = index.constFind(key); found != index.constEnd()) {
            totalCost -= (*found)->cost;
            recency.erase(*found);
            index.erase(found);
        }
    }
    void removeAllObjects()
    {
        std::lock_guard guard(lock);
        recency.clear();
        index.clear();
        totalCost = 0;
    }
    std::size_t count() const
    {
        std::lock_guard guard(lock);
        return recency.size();
    }

    // The cached value and true; otherwise the value that compute makes, stored when present, and false. A caller
    // that asks while another is computing the same key waits for that result instead of computing again.
    std::pair<std::shared_ptr<Value>, bool> getOrCompute(const QString &key,
                                                         const std::function<std::shared_ptr<Value>()> &compute)
    {
        std::shared_ptr<Pending> pending;
        {
            std::unique_lock guard(lock);
            if (auto value = lookupLocked(key))
                return {value, true};
            if (const auto running = computing.constFind(key); running != computing.constEnd()) {
                const std::shared_ptr<Pending> other = *running;
                finished.wait(guard, [&other] { return other->done; });
                return {other->value, false};
            }
            pending = std::make_shared<Pending>();
            computing.insert(key, pending);
        }

        std::shared_ptr<Value> value;
        try {
            value = compute ? compute() : nullptr;
        } catch (...) {
            finish(key, pending, nullptr);
            throw;
        }
        finish(key, pending, value);
        return {value, false};
    }

private:
    struct Pending {
        bool done = false;
        std::shared_ptr<Value> value;
    };
    struct Entry {
        QString key;
        std::shared_ptr<Value> value;
        qint64 cost = 0;
    };

    std::shared_ptr<Value> lookupLocked(const QString &key)
    {
        const auto found = index.constFind(key);
        if (found == index.constEnd())
            return nullptr;
        recency.splice(recency.begin(), recency, *found);
        return (*found)->value;
    }

    void insertLocked(const QString &key, const std::shared_ptr<Value> &value)
    {
        const qint64 entryCost = cost ? cost(*value) : 0;
        if (const auto found = index.constFind(key); found != index.constEnd()) {
            totalCost += entryCost - (*found)->cost;
            (*found)->value = value;
            (*found)->cost = entryCost;
            recency.splice(recency.begin(), recency, *found);
        } else {
            recency.push_front({key, value, entryCost});
            index.insert(key, recency.begin());
            totalCost += entryCost;
        }
        // The newest entry stays even when it alone is over the cost limit: the caller is about to use it.
        while (recency.size() > 1 && (recency.size() > countLimit || (costLimit > 0 && totalCost > costLimit))) {
            totalCost -= recency.back().cost;
            index.remove(recency.back().key);
            recency.pop_back();
        }
    }

    void finish(const QString &key, const std::shared_ptr<Pending> &pending, std::shared_ptr<Value> value)
    {
        {
            std::lock_guard guard(lock);
            if (value)
                insertLocked(key, value);
            computing.remove(key);
            pending->value = std::move(value);
            pending->done = true;
        }
        finished.notify_all();
    }

    const QString cacheName;
    const std::size_t countLimit;
    const qint64 costLimit;
    const Cost cost;
    mutable std::mutex lock;
    std::condition_variable finished;
    std::list<Entry> recency; // most recently used first
    QHash<QString, typename std::list<Entry>::iterator> index;
    QHash<QString, std::shared_ptr<Pending>> computing;
    qint64 totalCost = 0;
};
