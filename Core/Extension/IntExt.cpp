/*
 * Draws random integers and converts integers to and from bits and bytes.
 */
#include "Core/Extension/IntExt.h"

#include "Core/Module/Crypto/CryptoHelper.h"
#include "Platform/Foundation/Random.h"

namespace IntExt {

std::int64_t random()
{
    return random(0, 2147483647);
}

std::int64_t random(std::int64_t min, std::int64_t max)
{
    if (min >= max)
        return min;
    // The span is computed unsigned so that bounds far apart cannot overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    // Checked before the cast to 32 bits below, which would cut off a wider span.
    if (span > 2147483647u)
        return min;
    // For random(5, 8) the span is 3, so the result is 5, 6 or 7.
    return min + static_cast<std::int64_t>(Platform::Random::uniform(static_cast<std::uint32_t>(span)));
}

std::int64_t fromBits(const std::vector<Bit> &bits)
{
    // Assembled unsigned, then reinterpreted: 64 set bits give -1.
    return static_cast<std::int64_t>(CryptoHelper::integerFrom<std::uint64_t>(bits));
}

Bytes bytes(std::int64_t value, int totalBytes)
{
    return CryptoHelper::arrayOfBytes(value, totalBytes);
}

} // namespace IntExt
