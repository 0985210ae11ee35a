#include "Talvik/Palette/PaletteCache.h"

#include "Talvik/Palette/Palette.h"

namespace Talvik {

PaletteMemoryCache &PaletteCache::shared()
{
    static PaletteMemoryCache cache;
    return cache;
}

PaletteMemoryCache::PaletteMemoryCache(std::size_t countLimit)
    : countLimit(std::max<std::size_t>(1, countLimit))
{
}

std::shared_ptr<Palette> PaletteMemoryCache::object(const QString &key)
{
    std::lock_guard guard(lock);
    return lookupLocked(key);
}

void PaletteMemoryCache::setObject(const std::shared_ptr<Palette> &palette, const QString &key)
{
    if (!palette)
        return;
    std::lock_guard guard(lock);
    insertLocked(key, palette);
}

void PaletteMemoryCache::removeAllObjects()
{
    std::lock_guard guard(lock);
    recency.clear();
    index.clear();
}

std::size_t PaletteMemoryCache::count() const
{
    std::lock_guard guard(lock);
    return recency.size();
}

std::pair<std::shared_ptr<Palette>, bool>
PaletteMemoryCache::getOrCompute(const QString &key, const std::function<std::shared_ptr<Palette>()> &compute)
{
    std::shared_ptr<Pending> pending;
    {
        std::unique_lock guard(lock);
        if (auto palette = lookupLocked(key))
            return {palette, true};
        if (const auto running = computing.constFind(key); running != computing.constEnd()) {
            const std::shared_ptr<Pending> other = *running;
            finished.wait(guard, [&other] { return other->done; });
            return {other->palette, false};
        }
        pending = std::make_shared<Pending>();
        computing.insert(key, pending);
    }

    std::shared_ptr<Palette> palette;
    try {
        palette = compute ? compute() : nullptr;
    } catch (...) {
        finish(key, pending, nullptr);
        throw;
    }
    finish(key, pending, palette);
    return {palette, false};
}

void PaletteMemoryCache::finish(const QString &key, const std::shared_ptr<Pending> &pending,
                                std::shared_ptr<Palette> palette)
{
    {
        std::lock_guard guard(lock);
        if (palette)
            insertLocked(key, palette);
        computing.remove(key);
        pending->palette = std::move(palette);
        pending->done = true;
    }
    finished.notify_all();
}

std::shared_ptr<Palette> PaletteMemoryCache::lookupLocked(const QString &key)
{
    const auto found = index.constFind(key);
    if (found == index.constEnd())
        return nullptr;
    recency.splice(recency.begin(), recency, *found);
    return (*found)->second;
}

void PaletteMemoryCache::insertLocked(const QString &key, const std::shared_ptr<Palette> &palette)
{
    if (const auto found = index.constFind(key); found != index.constEnd()) {
        (*found)->second = palette;
        recency.splice(recency.begin(), recency, *found);
        return;
    }
    recency.emplace_front(key, palette);
    index.insert(key, recency.begin());
    while (recency.size() > countLimit) {
        index.remove(recency.back().first);
        recency.pop_back();
    }
}

} // namespace Talvik
