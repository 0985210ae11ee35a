#pragma once

#include <optional>
#include <type_traits>
#include <utility>

// The assign-if-absent operator: sets target only while it holds nothing, never overwriting a value.
//     assignIfNone(cachedName, user.name);
template <typename T, typename U>
requires(
    !std::is_same_v<std::remove_cvref_t<U>,
                    std::optional<T>> && std::is_constructible_v<T, U &&>) void assignIfNone(std::optional<T> &target,
                                                                                             U &&value)
{
    if (!target)
        target.emplace(std::forward<U>(value));
}

// With an optional right side, an empty target takes it as it is, so it stays empty when both are.
template <typename T>
void assignIfNone(std::optional<T> &target, const std::optional<T> &value)
{
    if (!target)
        target = value;
}
