#pragma once

#include <QList>
#include <QSet>

#include <type_traits>
#include <utility>

namespace ListExt {

// The elements in order, each one whose key an earlier element has left out: the first of each key stays.
template <typename T, typename KeyOf>
QList<T> firstOfEachKey(QList<T> list, KeyOf keyOf)
{
    QSet<std::decay_t<std::invoke_result_t<KeyOf, const T &>>> seen;
    QList<T> kept;
    kept.reserve(list.size());
    for (T &element : list) {
        const auto key = keyOf(std::as_const(element));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(std::move(element));
    }
    return kept;
}

} // namespace ListExt
