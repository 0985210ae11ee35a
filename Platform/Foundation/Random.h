#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

// The system's unbiased uniform random source. Tests replace it to make draws predictable.
class Random {
public:
    // A whole number drawn uniformly from [0, upperBound); 0 when upperBound is 0.
    static std::uint32_t uniform(std::uint32_t upperBound);

    // Replaces the source for the current process; an empty function restores the system source.
    using Source = std::function<std::uint32_t(std::uint32_t upperBound)>;
    static void setSource(Source source);
};

} // namespace Platform
