#pragma once

#include "Core/Module/Cache/Cacheable.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace Talvik {

class Palette;

// Palettes in memory by key. Bounded: the least recently used palette goes first, so a long contacts list cannot
// grow it without end. Safe for use from several threads.
class PaletteMemoryCache {
public:
    static constexpr std::size_t defaultCountLimit = 256;

    explicit PaletteMemoryCache(std::size_t countLimit = defaultCountLimit);
    PaletteMemoryCache(const PaletteMemoryCache &) = delete;
    PaletteMemoryCache &operator=(const PaletteMemoryCache &) = delete;

    std::shared_ptr<Palette> object(const QString &key);
    void setObject(const std::shared_ptr<Palette> &palette, const QString &key);
    void removeAllObjects();
    std::size_t count() const;

    // The cached palette and true; otherwise the palette that compute makes, stored when present, and false. A
    // caller that asks while another is computing the same key waits for that result instead of computing again.
    std::pair<std::shared_ptr<Palette>, bool> getOrCompute(const QString &key,
                                                           const std::function<std::shared_ptr<Palette>()> &compute);

private:
    struct Pending {
        bool done = false;
        std::shared_ptr<Palette> palette;
    };
    using Entry = std::pair<QString, std::shared_ptr<Palette>>;

    std::shared_ptr<Palette> lookupLocked(const QString &key);
    void insertLocked(const QString &key, const std::shared_ptr<Palette> &palette);
    void finish(const QString &key, const std::shared_ptr<Pending> &pending, std::shared_ptr<Palette> palette);

    const std::size_t countLimit;
    mutable std::mutex lock;
    std::condition_variable finished;
    std::list<Entry> recency; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index;
    QHash<QString, std::shared_ptr<Pending>> computing;
};

// The palettes made so far, by "palette_" + media key + "_" + rendition name.
struct PaletteCache : MemoryCacheable<PaletteCache, Palette> {
    static constexpr const char *typeName = "PaletteCache";
    static PaletteMemoryCache &shared();
};

} // namespace Talvik
