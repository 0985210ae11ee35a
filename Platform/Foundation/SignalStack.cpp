/*
 * Installs a heap-allocated alternate signal stack for the calling thread and removes it when the
 * thread ends, through a thread-local object whose constructor and destructor do the work.
 */
#include "Platform/Foundation/SignalStack.h"

#include <csignal>
#include <cstdlib>

namespace Platform {

namespace {

constexpr std::size_t stackSize = 256 * 1024;

// The stack is taken back from the kernel before its memory is freed at thread exit.
struct ThreadSignalStack {
    void *memory = nullptr;

    ThreadSignalStack()
    {
        stack_t current{};
        // A stack already in place is left alone; memory then stays null and the destructor
        // touches nothing.
        if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
            return;
        memory = std::malloc(stackSize);
        if (!memory)
            return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = stackSize;
        if (sigaltstack(&stack, nullptr) != 0) {
            std::free(memory);
            memory = nullptr;
        }
    }

    ~ThreadSignalStack()
    {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }

    ThreadSignalStack(const ThreadSignalStack &) = delete;
    ThreadSignalStack &operator=(const ThreadSignalStack &) = delete;
};

} // namespace

void giveThreadSignalStack()
{
    // Constructed on a thread's first pass here; later calls on that thread find it made.
    thread_local ThreadSignalStack stack;
    (void)stack;
}

} // namespace Platform
