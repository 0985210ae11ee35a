#include "Talvik/Queue/BackgroundQueue.h"
#include "tests/support/Queues.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using TestQueues::expectThreadNamed;

TEST(BackgroundQueueTest, RunsOnAWorkerThreadNamedAfterItsLabel)
{
    expectThreadNamed<BackgroundQueue>("net.lorvane.backgroundqueue", "backgroundqueue");
    EXPECT_EQ(BackgroundQueue::result([] { return std::optional<int>(7); }), std::optional<int>(7));
}

} // namespace
