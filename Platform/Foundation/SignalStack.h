#pragma once

namespace Platform {

// Gives the calling thread an alternate stack for signal handlers, once, unless it already has one. Without it a
// handler for a stack overflow would need the very stack that ran out, and the thread would die without a trace.
// Queue workers call it before their first block.
void giveThreadSignalStack();

} // namespace Platform
