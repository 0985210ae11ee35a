#pragma once

#include <cstdint>
#include <vector>

// A byte array, as the digest and integer helpers take and give it.
using Bytes = std::vector<std::uint8_t>;
