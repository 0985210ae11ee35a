#pragma once

#include <functional>

namespace Platform {

// Work that a program's first screen does not need (requests, keychain reads, push channels) waits until the
// program's window has painted once, so that the window comes up first. Only a program that holds it waits: tests
// and programs without a window run such work at once.
namespace FirstPaint {

// From now on work given to whenPainted waits.
void hold();

// Runs the work that waited, in the order it came, on the main thread, and lets later work run at once.
void release();

// The program is quitting before held work ran: that work is forgotten, and so is work that comes later, until the
// next hold (a release no longer starts anything).
void drop();

// While held or quitting.
bool isHeld();

// Runs the work now, or when the window has painted while that is held. Any thread; held work runs on the main
// thread.
void whenPainted(std::function<void()> work);

} // namespace FirstPaint

} // namespace Platform
