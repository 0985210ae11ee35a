#include "Platform/Network/CurlLoop.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <future>
#include <thread>

using Platform::CurlLoop;

namespace {

struct Scheduling {
    std::uint64_t slice = 0; // nanoseconds; 0 where the kernel keeps no slice per thread
    int nice = 0;
};

Scheduling schedulingHere()
{
    CurlLoop::SchedulingAttributes attributes;
    if (syscall(SYS_sched_getattr, 0, &attributes, unsigned(sizeof attributes), 0) != 0)
        return {};
    return {attributes.runtime, attributes.nice};
}

} // namespace

// The loop's thread runs as soon as it is woken (a short slice of its own) and keeps the niceness it was started with:
// a program started at a lower priority must not have its request threads raised.
TEST(CurlLoopTest, ItsThreadAsksForAShortSliceAndKeepsItsNiceness)
{
    if (schedulingHere().slice == 0)
        GTEST_SKIP() << "this kernel keeps no time slice per thread";
    std::promise<Scheduling> seen;
    std::thread starter([&] {
        ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 5), 0);
        CurlLoop loop("test-loop", {});
        std::promise<Scheduling> inLoop;
        loop.post([&] { inLoop.set_value(schedulingHere()); });
        seen.set_value(inLoop.get_future().get());
    });
    starter.join();
    const Scheduling loopThread = seen.get_future().get();
    EXPECT_EQ(loopThread.slice, CurlLoop::turnNs);
    EXPECT_EQ(loopThread.nice, 5);
}
