#include "Platform/Calls/CallAudioDevice.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using Direction = Platform::SoundLayer::Direction;

namespace {

// The machine's sound as a test plays it: starts can be refused, and every start and stop is written down.
class FakeSoundLayer : public Platform::SoundLayer {
public:
    QStringList log;
    int refuseStarts = 0;
    int refuseMic = 0;
    double latencySeconds = 0.005;
    double bufferSeconds = 0.01;

    bool start(Direction d, Platform::SoundLayerClient &) override
    {
        if (d == Direction::capture && refuseMic > 0) {
            --refuseMic;
            log << "refused " + name(d);
            return false;
        }
        if (refuseStarts > 0) {
            --refuseStarts;
            log << "refused " + name(d);
            return false;
        }
        log << "start " + name(d);
        return true;
    }
    void stop(Direction d) override { log << "stop " + name(d); }
    double latency(Direction) const override { return latencySeconds; }
    double bufferDuration(Direction) const override { return bufferSeconds; }

    static QString name(Direction d) { return d == Direction::capture ? "mic" : "speaker"; }
};

class Bus : public Platform::CallAudioBus {
public:
    int recorded = 0;
    int available = 0;
    void writeCaptureData(const qint16 *, int frames) override { recorded += frames; }
    int readRenderData(qint16 *samples, int frames) override
    {
        const int n = std::min(frames, available);
        for (int i = 0; i < n; ++i)
            samples[i] = 1000;
        return n;
    }
};

class CallAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::DateFormatEnvironment::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        device.setAudioBus(bus);
    }
    void TearDown() override { Platform::DateFormatEnvironment::setNow(std::nullopt); }

    FakeSoundLayer layer;
    std::shared_ptr<Bus> bus = std::make_shared<Bus>();
    Platform::CallAudioDevice device{layer};
};

} // namespace

// A failed device stops what ran; its return brings back what the call still wants, retrying twice a second apart,
// and a direction the call stopped meanwhile stays closed.
TEST_F(CallAudio, FailuresRestartOnlyWhatTheCallWants)
{
    ASSERT_TRUE(device.startCapture());
    ASSERT_TRUE(device.startRendering());
    EXPECT_TRUE(device.startRendering());
    device.deviceFailed();
    EXPECT_FALSE(device.isCapturing() || device.isRendering());
    EXPECT_TRUE(device.isCaptureRequested() && device.isRenderingRequested());

    layer.log.clear();
    layer.refuseMic = 3;
    device.deviceAvailable();
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_FALSE(device.isCapturing());
    Platform::DateFormatEnvironment::advance(1s);
    EXPECT_TRUE(device.isRendering()) << layer.log.join(", ").toStdString();
    EXPECT_FALSE(device.isCapturing()) << "three refusals of the microphone were the three attempts";
    EXPECT_TRUE(device.isCaptureRequested());

    // The call ends: the microphone is no longer wanted, and nothing reopens it.
    device.stopCapture();
    device.stopRendering();
    EXPECT_FALSE(device.isCaptureRequested() || device.isRenderingRequested());
    layer.log.clear();
    device.defaultDeviceChanged();
    device.applicationDidBecomeActive();
    Platform::DateFormatEnvironment::advance(5s);
    EXPECT_TRUE(layer.log.isEmpty()) << layer.log.join(", ").toStdString();
}

// A restart that succeeds clears what was remembered; a route change restarts what runs.
TEST_F(CallAudio, RouteChangeRestartsWhatRuns)
{
    device.startCapture();
    layer.log.clear();
    device.defaultDeviceChanged();
    EXPECT_EQ(layer.log, (QStringList{"stop mic", "start mic"}));
    EXPECT_TRUE(device.isCapturing());
    EXPECT_FALSE(device.isCaptureRequested());
    Platform::DateFormatEnvironment::advance(3s);
    EXPECT_EQ(layer.log.size(), 2);
}

// The real-time path: samples reach the bus only while capture runs; playout gives silence for what the bus lacks;
// the delay is estimated every 100th callback and never goes below zero.
TEST_F(CallAudio, RealTimePath)
{
    std::vector<qint16> samples(441, 7);
    device.captured(samples.data(), 441);
    EXPECT_EQ(bus->recorded, 0);
    device.startCapture();
    device.captured(samples.data(), 441);
    EXPECT_EQ(bus->recorded, 441);

    device.render(samples.data(), 441);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](qint16 s) { return s == 0; }));
    device.startRendering();
    bus->available = 100;
    std::fill(samples.begin(), samples.end(), 7);
    device.render(samples.data(), 441);
    EXPECT_EQ(samples[99], 1000);
    EXPECT_EQ(samples[100], 0);
    EXPECT_EQ(samples[440], 0);

    // Two callbacks so far.
    for (int i = 0; i < 97; ++i)
        device.captured(samples.data(), 441);
    EXPECT_EQ(device.recordingDelay(), 0u);
    device.captured(samples.data(), 441);
    EXPECT_EQ(device.recordingDelay(), 14u) << "(5000 + 10000 - 500) / 1000";

    layer.latencySeconds = 0;
    layer.bufferSeconds = 0.0002;
    for (int i = 0; i < 100; ++i)
        device.render(samples.data(), 441);
    EXPECT_EQ(device.playoutDelay(), 0u);
}
