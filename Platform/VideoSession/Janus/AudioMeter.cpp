#include "Platform/VideoSession/Janus/AudioMeter.h"

#include <cmath>

namespace Platform {

void AudioMeter::feed(const std::int16_t *samples, std::size_t count, int sampleRate)
{
    if (count == 0 || sampleRate <= 0)
        return;
    double sum = 0;
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = samples[i] / 32768.0;
        sum += value * value;
        if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    }
    const double blockRms = std::sqrt(sum / double(count));
    // Below about -50 dBFS the crossings are noise, not a tone.
    const double blockHz = blockRms < 0.003 ? 0.0 : crossings * sampleRate / (2.0 * double(count));
    std::lock_guard guard(lock);
    rms = blockRms;
    hz = blockHz;
    total += count;
}

double AudioMeter::level() const
{
    std::lock_guard guard(lock);
    return rms;
}

double AudioMeter::frequency() const
{
    std::lock_guard guard(lock);
    return hz;
}

std::uint64_t AudioMeter::samples() const
{
    std::lock_guard guard(lock);
    return total;
}

} // namespace Platform
