#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>

namespace CollectionExt {

// The element at the index, or nothing when the index is outside the collection.
template <std::ranges::random_access_range C, std::integral I>
auto safe(const C &collection, I index) -> std::optional<std::ranges::range_value_t<C>>
{
    if constexpr (std::is_signed_v<I>) {
        if (index < 0)
            return std::nullopt;
    }
    if (static_cast<std::make_unsigned_t<I>>(index) >= static_cast<std::size_t>(std::ranges::size(collection)))
        return std::nullopt;
    return *(std::ranges::begin(collection) + static_cast<std::ranges::range_difference_t<C>>(index));
}

} // namespace CollectionExt

namespace ArrayExt {

// Removes and returns the first element; nothing, and no change, on an empty list.
template <typename List>
auto removeFirstSafe(List &list) -> std::optional<std::ranges::range_value_t<List>>
{
    if (std::ranges::empty(list))
        return std::nullopt;
    auto first = std::move(*std::ranges::begin(list));
    list.erase(std::ranges::begin(list));
    return first;
}

} // namespace ArrayExt
