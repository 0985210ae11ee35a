#pragma once

#include "Core/Module/Crypto/Bit.h"
#include "Core/Module/Crypto/Bytes.h"

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace CryptoHelper {

// The value's bytes, most significant first, right-aligned in `length` bytes: leading zeros when `length` is
// larger than the integer, only the least significant bytes when it is smaller.
template <std::integral T>
Bytes arrayOfBytes(T value, int length = static_cast<int>(sizeof(T)))
{
    if (length <= 0)
        return {};
    Bytes out(static_cast<std::size_t>(length), 0);
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    const int width = static_cast<int>(sizeof(T));
    for (int i = 0; i < length && i < width; ++i) {
        out[static_cast<std::size_t>(length - 1 - i)] = static_cast<std::uint8_t>(bits & 0xFFu);
        if constexpr (sizeof(T) > 1)
            bits = static_cast<decltype(bits)>(bits >> 8);
    }
    return out;
}

// Bit i of the result is set for every element i that is Bit::one; positions the type cannot hold add nothing.
template <std::unsigned_integral T>
T integerFrom(const std::vector<Bit> &bits)
{
    T value = 0;
    const std::size_t width = sizeof(T) * 8;
    for (std::size_t i = 0; i < bits.size() && i < width; ++i) {
        if (bits[i] == Bit::one)
            value = static_cast<T>(value | (T(1) << i));
    }
    return value;
}

} // namespace CryptoHelper
