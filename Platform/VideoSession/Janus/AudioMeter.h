#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Platform {

// Level and pitch of received sound, fed from a media thread and read on the main thread: the mean square level of
// the last block and the frequency of its strongest tone, counted from its zero crossings.
class AudioMeter {
public:
    void feed(const std::int16_t *samples, std::size_t count, int sampleRate);
    double level() const;          // 0 (silence) to 1 (full scale), root mean square of the last block
    double frequency() const;      // Hz, 0 for silence
    std::uint64_t samples() const; // every sample consumed so far

private:
    mutable std::mutex lock;
    double rms = 0;
    double hz = 0;
    std::uint64_t total = 0;
};

} // namespace Platform
