#pragma once

#include "Core/Module/Crypto/Bytes.h"
#include "Core/Module/Crypto/CryptoHelper.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace UInt32Ext {

// The four bytes from `fromIndex` as one big-endian word; the caller guarantees they are there.
template <typename ByteCollection>
std::uint32_t fromBytes(const ByteCollection &bytes, std::size_t fromIndex = 0)
{
    auto at = std::next(std::begin(bytes), static_cast<std::ptrdiff_t>(fromIndex));
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i, ++at)
        word = (word << 8) | static_cast<std::uint8_t>(*at);
    return word;
}

inline Bytes bytes(std::uint32_t value, int totalBytes = 4)
{
    return CryptoHelper::arrayOfBytes(value, totalBytes);
}

} // namespace UInt32Ext
