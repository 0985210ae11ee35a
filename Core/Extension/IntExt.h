#pragma once

#include "Core/Module/Crypto/Bit.h"
#include "Core/Module/Crypto/Bytes.h"

#include <cstdint>
#include <vector>

namespace IntExt {

// A whole number from 0 up to 2147483646.
std::int64_t random();

// A uniform draw from [min, max). min itself when the range is empty or wider than 2147483647.
std::int64_t random(std::int64_t min, std::int64_t max);

// Element i sets bit i (element 0 is the least significant); the 64 bits are read as a signed number.
std::int64_t fromBits(const std::vector<Bit> &bits);

// The value as `totalBytes` bytes, big-endian.
Bytes bytes(std::int64_t value, int totalBytes = 8);

} // namespace IntExt
