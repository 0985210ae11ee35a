#pragma once

// Real faults for the crash-report tests. The sanitizers stop a null write or an integer division by zero before
// the signal is raised, so these fault in ways that reach the handler under every preset.

#include <cstdlib>
#include <sys/mman.h>

namespace TestCrashes {

// Exit code of a crash helper whose crash handler could not be armed.
constexpr int handlerNotEnabled = 3;

__attribute__((noinline)) inline void crashBySegv()
{
    // A write to a read-only page.
    auto *page = static_cast<volatile char *>(mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    page[0] = 1;
}

__attribute__((noinline)) inline void crashByAbort()
{
    // Called through a pointer so that the return address stays inside this function in the backtrace.
    void (*volatile abortNow)() = std::abort;
    abortNow();
}

} // namespace TestCrashes
