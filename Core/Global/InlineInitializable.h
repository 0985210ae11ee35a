#pragma once

#include <utility>

// In-place configuration right where a value is made:
//     auto label = with(std::make_shared<StyledLabel>(), [](auto &l) { l->setText(title); });
// For an object held by pointer the block changes the object itself; for a value it changes the copy returned.
template <typename T, typename Configure>
T with(T value, Configure &&configure)
{
    std::forward<Configure>(configure)(value);
    return value;
}

// The same as with(), for code that reads better with a verb.
template <typename T, typename Configure>
T initialize(T value, Configure &&configure)
{
    return with(std::move(value), std::forward<Configure>(configure));
}
