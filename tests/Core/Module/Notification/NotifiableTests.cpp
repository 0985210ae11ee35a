#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Screen : Notifiable {
    using Notifiable::observers;
    std::vector<QString> calls;
};

const Platform::NotificationName &userUpdate()
{
    return NotificationNameExt::userUpdate();
}

TEST(NotifiableTest, SecondRegistrationForANameKeepsTheFirstBlock)
{
    Screen screen;
    screen.registerFor(userUpdate(), [&] { screen.calls.push_back(QStringLiteral("first")); });
    screen.registerFor(userUpdate(), [&] { screen.calls.push_back(QStringLiteral("second")); });
    NotificationCenterExt::post(userUpdate());
    EXPECT_EQ(screen.calls, std::vector<QString>{QStringLiteral("first")});
    EXPECT_EQ(screen.observers.size(), 1u);
}

TEST(NotifiableTest, UnregisterStopsDeliveryAndAllowsANewRegistration)
{
    Screen screen;
    screen.registerFor(userUpdate(), [&] { screen.calls.push_back(QStringLiteral("old")); });
    screen.unregisterFrom(userUpdate());
    NotificationCenterExt::post(userUpdate());
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_TRUE(screen.observers.empty());

    screen.registerFor(userUpdate(), [&] { screen.calls.push_back(QStringLiteral("new")); });
    NotificationCenterExt::post(userUpdate());
    EXPECT_EQ(screen.calls, std::vector<QString>{QStringLiteral("new")});
}

TEST(NotifiableTest, UnregisteringAnUnknownNameChangesNothing)
{
    Screen screen;
    screen.registerFor(NotificationNameExt::logout(), [] {});
    screen.unregisterFrom(userUpdate());
    ASSERT_EQ(screen.observers.size(), 1u);
    EXPECT_EQ(screen.observers.begin()->first, NotificationNameExt::logout());
}

TEST(NotifiableTest, EachFormReceivesWhatWasPosted)
{
    Screen screen;
    std::vector<std::optional<int>> objects;
    std::vector<QString> names;
    int bare = 0;
    screen.registerFor(userUpdate(), [&](const std::any &object) {
        objects.push_back(object.has_value() ? std::optional<int>(std::any_cast<int>(object)) : std::nullopt);
    });
    screen.registerFor(NotificationNameExt::loginSuccess(), [&](const Platform::Notification &notification) {
        names.push_back(notification.name.rawValue);
    });
    screen.registerFor(NotificationNameExt::logout(), [&] { ++bare; });

    NotificationCenterExt::post(userUpdate());
    NotificationCenterExt::post(userUpdate(), 42);
    NotificationCenterExt::post(NotificationNameExt::loginSuccess(), QStringLiteral("ignored"));
    NotificationCenterExt::post(NotificationNameExt::logout(), 1);

    EXPECT_EQ(objects, (std::vector<std::optional<int>>{std::nullopt, 42}));
    EXPECT_EQ(names, std::vector<QString>{QStringLiteral("loginSuccess")});
    EXPECT_EQ(bare, 1);
}

TEST(NotifiableTest, TwoAdoptersForOneNameBothRun)
{
    Screen feed;
    Screen profile;
    feed.registerFor(userUpdate(), [&] { feed.calls.push_back(QStringLiteral("feed")); });
    profile.registerFor(userUpdate(), [&] { profile.calls.push_back(QStringLiteral("profile")); });
    NotificationCenterExt::post(userUpdate());
    EXPECT_EQ(feed.calls.size(), 1u);
    EXPECT_EQ(profile.calls.size(), 1u);
}

TEST(NotifiableTest, AFreedAdopterIsNoLongerCalled)
{
    auto calls = std::make_shared<int>(0);
    {
        Screen screen;
        screen.registerFor(userUpdate(), [calls] { ++*calls; });
        NotificationCenterExt::post(userUpdate());
    }
    NotificationCenterExt::post(userUpdate());
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(calls.use_count(), 1) << "the centre still holds the freed adopter's block";
}

TEST(NotificationNameTest, TextsEqualTheConstantNames)
{
    EXPECT_EQ(NotificationNameExt::notAuthorized().rawValue, QStringLiteral("notAuthorized"));
    EXPECT_EQ(NotificationNameExt::appOpened().rawValue, QStringLiteral("appOpened"));
    EXPECT_EQ(NotificationNameExt::affiliateChange().rawValue, QStringLiteral("affiliateChange"));
    EXPECT_EQ(NotificationNameExt::applicationEnteredForeground().rawValue,
              QStringLiteral("applicationEnteredForeground"));
    EXPECT_EQ(NotificationNameExt::showTab().rawValue, QStringLiteral("showTab"));
}

} // namespace
