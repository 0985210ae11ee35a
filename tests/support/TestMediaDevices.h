#pragma once

// A device provider of the media framework's, registered in the test process: the cameras, microphones and
// loudspeakers that a device monitor lists here, which the tests add, change and take away while calls run. The
// machines the tests run on have none of their own.

#include <QString>

#include <chrono>
#include <cstdint>

namespace TestMediaDevices {

// Registers the provider; once per process, before the first device monitor starts (later calls do nothing).
void install();

// A camera that films one colour, in the modes `caps` names; `location` is where it looks ("front", "back"), as
// PipeWire reports it, or empty.
void addCamera(const QString &name, std::uint32_t argb, const QString &location,
               const QString &caps = QStringLiteral("video/x-raw,width=640,height=480,framerate=30/1"));
// A microphone that hears a tone of `hertz`. A Bluetooth headset's is told by what the sound server reports of it:
// its `deviceApi` ("bluez" from PulseAudio, "bluez5" from PipeWire) and `deviceBus` ("bluetooth"), each left out
// when empty.
void addMicrophone(const QString &name, double hertz, bool isDefault, const QString &deviceApi = {},
                   const QString &deviceBus = {});
// A loudspeaker that plays in real time and counts the samples it played.
void addSpeaker(const QString &name, bool isDefault);
// The given device becomes its kind's default, as a sound server says when the person picks another output.
void makeDefault(const QString &name);
void remove(const QString &name);
// Takes every device away.
void clear();

// A room whose loudspeaker is heard by its microphone `delayMs` later at `gain` (an echo), beside the person in the
// room, who speaks a tone of `hertz` at `level` (0 for silence) once setVoice() says so.
void addEchoRoom(const QString &microphone, const QString &speaker, int delayMs, double gain);
void setVoice(double hertz, double level);
// The level (root mean square, 0..1) of what the room's microphone heard over its last `ms`.
double roomMicrophoneLevel(int ms);
// How much the room's microphone has heard, in the stream's time: the time the sound took, however busy the machine.
std::chrono::milliseconds roomMicrophoneHeard();

// Samples a loudspeaker played so far, and the loudest of the last block (0..1).
std::int64_t played(const QString &speaker);
double playedLevel(const QString &speaker);

} // namespace TestMediaDevices
