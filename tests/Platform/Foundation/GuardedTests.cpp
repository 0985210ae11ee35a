#include "Platform/Foundation/Guarded.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

struct Holder {
    Platform::Lifetime lifetime;
};

} // namespace

// Guarded work runs while its receiver lives and never after, whatever holds the receiver; a copy of an object
// has a lifetime of its own, so the copy's work outlives the original.
TEST(Guarded, RunsOnlyWhileTheReceiverLives)
{
    int runs = 0;
    auto shared = std::make_shared<int>(0);
    auto *object = new QObject;
    auto holder = std::make_unique<Holder>();
    Holder copy = *holder;
    std::vector<std::function<void()>> work = {
        Platform::guarded(shared, [&] { ++runs; }),
        Platform::guarded(object, [&] { ++runs; }),
        Platform::guarded(holder->lifetime, [&] { ++runs; }),
        Platform::guarded(copy.lifetime, [&] { ++runs; }),
    };
    for (auto &run : work)
        run();
    EXPECT_EQ(runs, 4);

    shared.reset();
    delete object;
    holder.reset();
    for (auto &run : work)
        run();
    EXPECT_EQ(runs, 5) << "only the copy is left";
}
