#pragma once

#include <functional>

namespace Platform {

// What a program does before each request is built, once the window has painted: its headers may read values that can
// keep it waiting (a keyring that asks to be unlocked, for one), which the program then reads ahead off the main thread.
// The request is built when the program calls `ready`, on the main thread. Without a preparation (the default) it is
// built at once.
namespace RequestPreparation {

using Preparation = std::function<void(std::function<void()> ready)>;

// Replaces the program's preparation; an empty function removes it.
void set(Preparation preparation);

// Runs `ready` once the preparation has called it, or at once when there is none.
void prepare(std::function<void()> ready);

} // namespace RequestPreparation

} // namespace Platform
