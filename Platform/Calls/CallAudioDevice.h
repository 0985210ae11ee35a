#pragma once

#include <QObject>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

namespace Platform {

// What the video session client hands the audio device: it takes the recorded samples and gives the samples to
// play. Called on the sound layer's audio thread.
class CallAudioBus {
public:
    virtual ~CallAudioBus() = default;
    virtual void writeCaptureData(const qint16 *samples, int frames) = 0;
    // Fills up to `frames` samples; answers how many it had.
    virtual int readRenderData(qint16 *samples, int frames) = 0;
};

// What a sound layer drives: the call audio device's real-time path, on the layer's audio thread.
class SoundLayerClient {
public:
    virtual ~SoundLayerClient() = default;
    virtual void captured(const qint16 *samples, int frames) = 0;
    // Always fills all `frames`.
    virtual void render(qint16 *samples, int frames) = 0;
    // A running device failed; told on the main thread.
    virtual void deviceFailed() = 0;
    // The device a running direction would use now is another (the default changed, or the one in use went away);
    // told on the main thread.
    virtual void defaultDeviceChanged() { }
};

// The machine's sound for a call: one input and one output device, 16-bit mono at 44.1 kHz. The real layer runs
// them on an audio thread of its own; tests play them. It tells the device of a device that failed or vanished (an
// interruption) and of the default device changing (a route change), on the main thread.
class SoundLayer {
public:
    enum class Direction { capture, playout };
    virtual ~SoundLayer() = default;
    // Opens and starts the direction's device, which from then calls the client's real-time path; false when it
    // cannot.
    virtual bool start(Direction direction, SoundLayerClient &device) = 0;
    virtual void stop(Direction direction) = 0;
    // The device's own latency, and the duration of its buffer, in seconds.
    virtual double latency(Direction direction) const = 0;
    virtual double bufferDuration(Direction direction) const = 0;
    // From the next start on, the microphone is a Bluetooth headset's where one is there.
    virtual void preferBluetoothInput() { }
};

// The call's own audio device: records the microphone into the client's bus and plays what the bus gives, while
// the client wants each direction, a Bluetooth headset's microphone preferred from the first start on. A device that
// fails stops the directions that ran and remembers them; they are started again, up to three times a second apart,
// when the device is back, the default device changes or the app becomes active, but only while the call still wants
// them: a direction the client stopped never comes back by itself (the microphone stays closed after a call). The
// real-time path takes no lock and allocates nothing.
class CallAudioDevice : public QObject, public SoundLayerClient {
    Q_OBJECT
public:
    static constexpr int sampleRate = 44100;
    static constexpr int restartAttempts = 3;

    explicit CallAudioDevice(SoundLayer &layer, QObject *parent = nullptr);
    ~CallAudioDevice() override;

    void setAudioBus(std::shared_ptr<CallAudioBus> bus);

    // The client's operations; each answers whether the direction is in the asked state.
    bool startRendering();
    bool stopRendering();
    bool startCapture();
    bool stopCapture();
    bool isRendering() const { return playing; }
    bool isCapturing() const { return recording; }
    bool isRenderingRequested() const { return playbackRequested; }
    bool isCaptureRequested() const { return recordingRequested; }

    // Milliseconds, as last estimated (every 100th callback of the direction).
    quint32 playoutDelay() const { return playoutDelayMs; }
    quint32 recordingDelay() const { return recordingDelayMs; }

    // What the sound layer and the app tell it.
    void deviceFailed() override;
    // The device is back (an interruption ended) or the app became active: the route is set up again, Bluetooth
    // input preferred, and what the call wants restarted.
    void deviceAvailable();
    void defaultDeviceChanged() override;
    void applicationDidBecomeActive();

    // The real-time path, on the layer's audio thread.
    void captured(const qint16 *samples, int frames) override;
    // Always fills all `frames`: silence for what the bus does not give.
    void render(qint16 *samples, int frames) override;

private:
    bool startDirection(SoundLayer::Direction direction);
    void stopDirection(SoundLayer::Direction direction);
    void rememberRunning();
    void restart(int attemptsLeft);
    void updateDelay(SoundLayer::Direction direction, std::atomic<quint32> &counter, std::atomic<quint32> &delay);

    SoundLayer &layer;
    std::recursive_mutex lock;
    std::shared_ptr<CallAudioBus> bus;
    std::atomic<CallAudioBus *> activeBus{nullptr};
    std::atomic<bool> playing{false};
    std::atomic<bool> recording{false};
    std::atomic<bool> playbackRequested{false};
    std::atomic<bool> recordingRequested{false};
    std::atomic<quint32> playoutDelayMs{0};
    std::atomic<quint32> recordingDelayMs{0};
    std::atomic<quint32> playoutCallbacks{0};
    std::atomic<quint32> recordingCallbacks{0};
    // Bumped by each new restart, so that the retries of an earlier one stop.
    quint64 restartRun = 0;
};

} // namespace Platform
