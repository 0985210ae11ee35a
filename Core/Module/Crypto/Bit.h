/*
 * A two-valued bit with conversions to and from integers; an integer other than 0 or 1 gives none.
 */
#pragma once

#include <optional>

enum class Bit { zero = 0, one = 1 };

namespace BitExt {

inline int rawValue(Bit bit)
{
    return static_cast<int>(bit);
}

inline std::optional<Bit> fromRawValue(int raw)
{
    if (raw == 0)
        return Bit::zero;
    if (raw == 1)
        return Bit::one;
    return std::nullopt;
}

inline Bit inverted(Bit bit)
{
    return bit == Bit::zero ? Bit::one : Bit::zero;
}

} // namespace BitExt
