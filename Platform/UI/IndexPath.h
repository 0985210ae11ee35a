#pragma once

#include <QHashFunctions>

#include <compare>

// A row (or item) in a section of a table or collection view.
struct IndexPath {
    int section = 0;
    int row = 0;

    int item() const { return row; }
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
    friend auto operator<=>(const IndexPath &, const IndexPath &) = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.row);
}
