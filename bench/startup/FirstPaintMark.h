#pragma once
// The moment a start-up yardstick's first paint was done, printed on standard output as bench/startup/time-pairs
// reads it: wall-clock seconds, to the microsecond.
#include <chrono>
#include <cstdio>

inline void printFirstPaintMark()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("first paint at %.6f\n", std::chrono::duration<double>(now).count());
    std::fflush(stdout);
}
