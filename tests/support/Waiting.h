#pragma once

#include <chrono>
#include <functional>

// Runs the Qt event loop until the condition holds or the time is up; returns the condition. The time is a liveness
// guard only: tests expect the condition long before it.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Lets queued work run for a few turns of the event loop, then deletes what was left for deletion, so pending layout
// and closed widgets are done with before a test looks.
void settle();
