/*
 * Moves call audio between a sound layer and the client's bus, and brings sound back after a
 * device is lost. The control side (starts, stops, restarts) runs under one recursive lock, while
 * the audio callbacks read atomics instead. Two pairs of flags carry the state: what runs now, and
 * what should come back. A failure or route change copies the first into the second, and restart
 * works from the second until it succeeds or runs out of attempts.
 */
#include "Platform/Calls/CallAudioDevice.h"

#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Platform {

namespace {
Q_LOGGING_CATEGORY(callAudio, "calls.audio")
} // namespace

// The layer is held by reference and is still called in the destructor, so it must outlive this
// object.
CallAudioDevice::CallAudioDevice(SoundLayer &layer, QObject *parent)
    : QObject(parent)
    , layer(layer)
{
}

CallAudioDevice::~CallAudioDevice()
{
    std::lock_guard guard(lock);
    if (playing)
        layer.stop(SoundLayer::Direction::playout);
    if (recording)
        layer.stop(SoundLayer::Direction::capture);
}

void CallAudioDevice::setAudioBus(std::shared_ptr<CallAudioBus> newBus)
{
    std::lock_guard guard(lock);
    bus = std::move(newBus);
    activeBus = bus.get();
}

bool CallAudioDevice::startDirection(SoundLayer::Direction direction)
{
    std::atomic<bool> &running = direction == SoundLayer::Direction::playout ? playing : recording;
    if (running)
        return true;
    // Each set-up of a direction's device prefers a Bluetooth headset's microphone, not only a restart.
    layer.preferBluetoothInput();
    // Published before the layer starts calling, so that its first callbacks are served.
    running = true;
    // A failed start takes the flag back, so that isRendering and isCapturing do not report a
    // direction that never opened.
    if (!layer.start(direction, *this)) {
        running = false;
        return false;
    }
    return true;
}

void CallAudioDevice::stopDirection(SoundLayer::Direction direction)
{
    std::atomic<bool> &running = direction == SoundLayer::Direction::playout ? playing : recording;
    if (!running)
        return;
    // Cleared before the layer stops, so that a callback arriving meanwhile drops its samples or
    // plays silence.
    running = false;
    layer.stop(direction);
}

bool CallAudioDevice::startRendering()
{
    std::lock_guard guard(lock);
    return startDirection(SoundLayer::Direction::playout);
}

bool CallAudioDevice::stopRendering()
{
    std::lock_guard guard(lock);
    // The call no longer wants sound: nothing may start it again.
    playbackRequested = false;
    stopDirection(SoundLayer::Direction::playout);
    return true;
}

bool CallAudioDevice::startCapture()
{
    std::lock_guard guard(lock);
    return startDirection(SoundLayer::Direction::capture);
}

bool CallAudioDevice::stopCapture()
{
    std::lock_guard guard(lock);
    // Cleared even when capture is not running, so that a waiting retry does not reopen the
    // microphone.
    recordingRequested = false;
    stopDirection(SoundLayer::Direction::capture);
    return true;
}

// Sets the requests but never clears them: a direction already stopped by an earlier failure stays
// wanted.
void CallAudioDevice::rememberRunning()
{
    if (recording)
        recordingRequested = true;
    if (playing)
        playbackRequested = true;
}

void CallAudioDevice::deviceFailed()
{
    std::lock_guard guard(lock);
    // Must come before the stops, which clear the flags it reads.
    rememberRunning();
    stopDirection(SoundLayer::Direction::capture);
    stopDirection(SoundLayer::Direction::playout);
}

void CallAudioDevice::deviceAvailable()
{
    layer.preferBluetoothInput();
    restart(restartAttempts);
}

void CallAudioDevice::applicationDidBecomeActive()
{
    deviceAvailable();
}

void CallAudioDevice::defaultDeviceChanged()
{
    {
        std::lock_guard guard(lock);
        rememberRunning();
    }
    restart(restartAttempts);
}

void CallAudioDevice::restart(int attemptsLeft)
{
    std::lock_guard guard(lock);
    // A full count marks a new run; retries keep the number they were given. If run 5 waits with 2
    // attempts left and a new event starts run 6, the timer of run 5 finds 6 and does nothing.
    const quint64 run = attemptsLeft == restartAttempts ? ++restartRun : restartRun;
    // Only what the call still wants comes back.
    if (attemptsLeft <= 0 || (!recordingRequested && !playbackRequested))
        return;
    bool success = true;
    if (recordingRequested) {
        // startDirection returns at once for a running direction, so without the stop it would
        // stay on the old device.
        stopDirection(SoundLayer::Direction::capture);
        success = startDirection(SoundLayer::Direction::capture) && success;
    }
    if (playbackRequested) {
        stopDirection(SoundLayer::Direction::playout);
        // The start stands left of the && so that playout is tried even when capture has just
        // failed.
        success = startDirection(SoundLayer::Direction::playout) && success;
    }
    if (success) {
        recordingRequested = false;
        playbackRequested = false;
        return;
    }
    // The requests stay set after the last attempt, so a later device event can try again.
    if (attemptsLeft == 1) {
        qCWarning(callAudio) << "The call's sound did not come back after" << restartAttempts << "attempts";
        return;
    }
    DateFormatEnvironment::singleShot(std::chrono::seconds(1), this, [this, run, attemptsLeft] {
        if (run == restartRun)
            restart(attemptsLeft - 1);
    });
}

void CallAudioDevice::updateDelay(SoundLayer::Direction direction, std::atomic<quint32> &counter,
                                  std::atomic<quint32> &delay)
{
    // The estimate stays 0 until the direction's 100th callback, then is renewed once per hundred.
    if (++counter < 100)
        return;
    counter = 0;
    const qint64 micros =
        qint64(layer.latency(direction) * 1000000) + qint64(layer.bufferDuration(direction) * 1000000);
    // A latency of 0.010 s and a buffer of 0.012 s give 22000 microseconds, less 500, so 21 ms.
    // The floor of 0 keeps a tiny sum from wrapping in the unsigned result.
    delay = quint32(std::max<qint64>(0, micros - 500) / 1000);
}

void CallAudioDevice::captured(const qint16 *samples, int frames)
{
    CallAudioBus *target = activeBus;
    if (recording && target)
        target->writeCaptureData(samples, frames);
    updateDelay(SoundLayer::Direction::capture, recordingCallbacks, recordingDelayMs);
}

void CallAudioDevice::render(qint16 *samples, int frames)
{
    int filled = 0;
    CallAudioBus *source = activeBus;
    // Clamped because the count becomes an offset and a length below: 300 of 441 frames leaves 141
    // to silence.
    if (playing && source)
        filled = std::clamp(source->readRenderData(samples, frames), 0, frames);
    if (filled < frames)
        std::memset(samples + filled, 0, size_t(frames - filled) * sizeof(qint16));
    if (playing)
        updateDelay(SoundLayer::Direction::playout, playoutCallbacks, playoutDelayMs);
}

} // namespace Platform
