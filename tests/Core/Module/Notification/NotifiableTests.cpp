/*
 * Checks how an adopter of Notifiable registers blocks for named events, receives posts and lets
 * go of its registrations. Each test registers blocks on one or two Screen objects, posts through
 * the shared notification centre and compares what the blocks recorded. Which payloads and blocks
 * fit an event is settled at compile time by two concepts and their static assertions. Since the
 * centre is shared, the events posted here carry names of their own, and registrations end with
 * the Screen that made them.
 */
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A minimal adopter. It makes the table of observers public so that tests can count registrations,
// and keeps a list in which blocks note that they ran, in order.
struct Screen : Notifiable {
    using Notifiable::observers;
    std::vector<QString> calls;
};

const Platform::NotificationEvent<> &pinged()
{
    // One object for the whole run, so that registering, posting and unregistering refer to the
    // same event.
    static const Platform::NotificationEvent<> event(QStringLiteral("NotifiableTest.pinged"));
    return event;
}

const Platform::NotificationEvent<int> &counted()
{
    static const Platform::NotificationEvent<int> event(QStringLiteral("NotifiableTest.counted"));
    return event;
}

// A post takes exactly the event's payload, and an observer takes it or nothing.
template <class Event, class... Payload>
concept Postable = requires(const Event &event, Payload... payload)
{
    // The concept holds only if this call compiles, which lets a wrong payload be tested as false
    // and not as a build error.
    NotificationCenterExt::post(event, payload...);
};
static_assert(Postable<Platform::NotificationEvent<int>, int>);
// The rejected cases are a payload of the wrong type, a missing payload, and a payload for an
// event that has none.
static_assert(!Postable<Platform::NotificationEvent<int>, QString>);
static_assert(!Postable<Platform::NotificationEvent<int>>);
static_assert(!Postable<Platform::NotificationEvent<>, int>);
template <class Event, class Block>
concept Observable = requires(Notifiable &observer, const Event &event, Block block)
{
    observer.registerFor(event, block);
};
// Function pointer types stand in for blocks here, as only the parameter list matters and nothing
// is called.
static_assert(Observable<Platform::NotificationEvent<int>, void (*)(const int &)>);
static_assert(Observable<Platform::NotificationEvent<int>, void (*)()>);
static_assert(!Observable<Platform::NotificationEvent<int>, void (*)(const QString &)>);

TEST(NotifiableTest, SecondRegistrationForANameKeepsTheFirstBlock)
{
    Screen screen;
    screen.registerFor(pinged(), [&] { screen.calls.push_back(QStringLiteral("first")); });
    // The second block is dropped and does not replace the first, so one post yields "first" alone
    // and the table keeps one entry.
    screen.registerFor(pinged(), [&] { screen.calls.push_back(QStringLiteral("second")); });
    NotificationCenterExt::post(pinged());
    EXPECT_EQ(screen.calls, std::vector<QString>{QStringLiteral("first")});
    EXPECT_EQ(screen.observers.size(), 1u);
}

TEST(NotifiableTest, UnregisterStopsDeliveryAndAllowsANewRegistration)
{
    Screen screen;
    screen.registerFor(pinged(), [&] { screen.calls.push_back(QStringLiteral("old")); });
    screen.unregisterFrom(pinged());
    NotificationCenterExt::post(pinged());
    EXPECT_TRUE(screen.calls.empty());
    // The entry has to leave the table as well. If it stayed, the registration below would count
    // as a second one for the name and be ignored.
    EXPECT_TRUE(screen.observers.empty());

    screen.registerFor(pinged(), [&] { screen.calls.push_back(QStringLiteral("new")); });
    NotificationCenterExt::post(pinged());
    EXPECT_EQ(screen.calls, std::vector<QString>{QStringLiteral("new")});
}

TEST(NotifiableTest, UnregisteringAnUnknownNameChangesNothing)
{
    Screen screen;
    screen.registerFor(NotificationNameExt::logout(), [] {});
    screen.unregisterFrom(pinged());
    ASSERT_EQ(screen.observers.size(), 1u);
    // The table is keyed by the event's name, so the key shows that the logout registration is the
    // one left.
    EXPECT_EQ(screen.observers.begin()->first, NotificationNameExt::logout().name);
}

// Covers the three shapes of block: one taking the payload, one taking the whole notification for
// a plain name, and one taking nothing.
TEST(NotifiableTest, EachFormReceivesWhatWasPosted)
{
    Screen screen;
    std::vector<int> payloads;
    std::vector<QString> names;
    int bare = 0;
    int counts = 0;
    const Platform::NotificationName raw(QStringLiteral("NotifiableTest.raw"));
    screen.registerFor(counted(), [&](const int &payload) { payloads.push_back(payload); });
    screen.registerFor(
        raw, [&](const Platform::Notification &notification) { names.push_back(notification.name.rawValue); });
    screen.registerFor(pinged(), [&] { ++bare; });
    // A second adopter is needed because one adopter keeps a single block for each name, and
    // screen already has one for this event.
    Screen other;
    other.registerFor(counted(), [&] { ++counts; });

    NotificationCenterExt::post(counted(), 42);
    NotificationCenterExt::post(counted(), 7);
    Platform::NotificationCenter::defaultCenter().post(raw);
    NotificationCenterExt::post(pinged());

    EXPECT_EQ(payloads, (std::vector<int>{42, 7}));
    EXPECT_EQ(names, std::vector<QString>{QStringLiteral("NotifiableTest.raw")});
    EXPECT_EQ(bare, 1);
    // A block that takes nothing hears every post of an event with a payload.
    EXPECT_EQ(counts, 2);
}

// The limit of one block for a name applies to each adopter separately, so two adopters both hear
// the same post.
TEST(NotifiableTest, TwoAdoptersForOneNameBothRun)
{
    Screen feed;
    Screen profile;
    feed.registerFor(pinged(), [&] { feed.calls.push_back(QStringLiteral("feed")); });
    profile.registerFor(pinged(), [&] { profile.calls.push_back(QStringLiteral("profile")); });
    NotificationCenterExt::post(pinged());
    EXPECT_EQ(feed.calls.size(), 1u);
    EXPECT_EQ(profile.calls.size(), 1u);
}

TEST(NotifiableTest, AFreedAdopterIsNoLongerCalled)
{
    // The block holds a copy of this pointer, so the use count tells whether the block still
    // exists. It is 2 while registered and must fall back to 1.
    auto calls = std::make_shared<int>(0);
    {
        Screen screen;
        screen.registerFor(pinged(), [calls] { ++*calls; });
        NotificationCenterExt::post(pinged());
    }
    // Posted after the adopter is gone, so the count must stay at 1.
    NotificationCenterExt::post(pinged());
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(calls.use_count(), 1) << "the centre still holds the freed adopter's block";
}

// The names are compared as literal text, so that renaming a constant without its text, or the
// reverse, shows up here.
TEST(NotificationNameTest, TextsEqualTheConstantNames)
{
    EXPECT_EQ(NotificationNameExt::notAuthorized().name.rawValue, QStringLiteral("notAuthorized"));
    EXPECT_EQ(NotificationNameExt::appOpened().name.rawValue, QStringLiteral("appOpened"));
    EXPECT_EQ(NotificationNameExt::affiliateChange().name.rawValue, QStringLiteral("affiliateChange"));
    EXPECT_EQ(NotificationNameExt::applicationEnteredForeground().name.rawValue,
              QStringLiteral("applicationEnteredForeground"));
    EXPECT_EQ(NotificationNameExt::userUpdate().name.rawValue, QStringLiteral("userUpdate"));
}

} // namespace
