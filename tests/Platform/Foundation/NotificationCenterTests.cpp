/*
 * Checks how NotificationCenter delivers posts to its observers, on one thread and across several.
 * Observers run inside the post call, so the single-threaded tests can compare what was recorded
 * as soon as post returns. The other tests change the list of observers during a post, remove an
 * observer while it runs, and post from many threads at once.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

namespace {

using Platform::NotificationCenter;
using Platform::NotificationName;

// Each test gets a center of its own, so no observer carries over, and two names to show that a
// post reaches only its own.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    const NotificationName name{QStringLiteral("refreshFeed")};
    const NotificationName other{QStringLiteral("postUpdated")};
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderWithObjectAndUserInfo)
{
    std::vector<QString> seen;
    // The cast throws if the object doesn't arrive as the QString that was posted. With object "x"
    // and "v" under the key "k" the entry is "a:xv".
    center.addObserver(name, [&](const Platform::Notification &n) {
        seen.push_back(QStringLiteral("a:") + std::any_cast<QString>(n.object) + n.userInfo.value("k").toString());
    });
    center.addObserver(other, [&](const Platform::Notification &) { seen.push_back(QStringLiteral("other")); });
    center.addObserver(name, [&](const Platform::Notification &) { seen.push_back(QStringLiteral("b")); });

    center.post(name, QStringLiteral("x"), {{QStringLiteral("k"), QStringLiteral("v")}});
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("a:xv"), QStringLiteral("b")}));
}

// A typed event hands its observers the payload as posted; a post by its bare name with another type reaches only
// the observers that take the whole notification or nothing.
TEST_F(NotificationCenterTest, TypedEventHandsThePayloadAsItsType)
{
    const Platform::NotificationEvent<int> counted(QStringLiteral("counted"));
    std::vector<int> payloads;
    int bare = 0;
    int whole = 0;
    center.addObserver(counted, [&](const int &payload) { payloads.push_back(payload); });
    center.addObserver(counted, [&] { ++bare; });
    center.addObserver(counted, [&](const Platform::Notification &) { ++whole; });

    center.post(counted, 42);
    // Same name, but a QString instead of an int: the payload observer is passed over and keeps
    // its single 42, while the other two reach 2.
    center.post(counted.name, QStringLiteral("not a number"));
    EXPECT_EQ(payloads, std::vector<int>{42});
    EXPECT_EQ(bare, 2);
    EXPECT_EQ(whole, 2);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostDoesNotRunAfterwards)
{
    std::vector<QString> seen;
    // Filled in only after the first observer is registered; that observer captures it by
    // reference, so it sees the real token by the time of the post.
    NotificationCenter::ObserverToken second;
    center.addObserver(name, [&](const Platform::Notification &) {
        seen.push_back(QStringLiteral("first"));
        center.removeObserver(second);
    });
    second =
        center.addObserver(name, [&](const Platform::Notification &) { seen.push_back(QStringLiteral("second")); });

    center.post(name);
    center.post(name);
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("first")}));
}

TEST_F(NotificationCenterTest, ObserverMayPostAddAndRemoveItselfWithoutDeadlock)
{
    int outer = 0;
    int inner = 0;
    int added = 0;
    NotificationCenter::ObserverToken self;
    // In the first post this observer posts another name, adds an observer and removes itself, all
    // from inside its own call. A lock held by the center during delivery and not re-entrant would
    // hang here.
    self = center.addObserver(name, [&](const Platform::Notification &) {
        ++outer;
        center.post(other);
        center.addObserver(name, [&](const Platform::Notification &) { ++added; });
        center.removeObserver(self);
    });
    center.addObserver(other, [&](const Platform::Notification &) { ++inner; });

    center.post(name);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(added, 0) << "an observer added during a post waits for the next post";

    // Now the first observer is gone and the one it added runs, so outer stays 1 and added becomes
    // 1.
    center.post(name);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(added, 1);
    center.removeObserver(self); // a second removal does nothing
    center.removeObserver(nullptr);
}

TEST_F(NotificationCenterTest, RemovalWaitsForTheObserverRunningOnAnotherThread)
{
    std::atomic<bool> inside = false;
    std::atomic<bool> finished = false;
    std::atomic<int> calls = 0;
    // The flag inside is raised before the sleep and finished after it, so the main thread can
    // catch the block halfway through.
    auto token = center.addObserver(name, [&](const Platform::Notification &) {
        ++calls;
        inside = true;
        QThread::msleep(30);
        finished = true;
    });

    std::thread poster([&] { center.post(name); });
    while (!inside)
        std::this_thread::yield();
    // Has to come before the join: after it the block would be over anyway, and the check of
    // finished would prove nothing.
    center.removeObserver(token);
    EXPECT_TRUE(finished) << "removal returned while the block was still running";
    poster.join();

    center.post(name);
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, PostsFromManyThreadsReachEveryObserver)
{
    // Atomic because the observer runs on the posting threads, several of which may be in it at
    // once.
    std::atomic<int> calls = 0;
    center.addObserver(name, [&](const Platform::Notification &) { ++calls; });
    std::vector<std::thread> posters;
    for (int i = 0; i < 8; ++i)
        posters.emplace_back([&] {
            for (int j = 0; j < 100; ++j)
                center.post(name);
        });
    for (auto &poster : posters)
        poster.join();
    // 8 threads with 100 posts each. Delivery happens inside post, so once the threads are joined
    // no call is outstanding.
    EXPECT_EQ(calls, 800);
}

} // namespace
