/*
 * Checks the current user and the contact list that Store::User keeps in memory and backs with the
 * shared Store. Setup empties both layers and then records user-update notifications in a vector.
 * Calling clearMemory() in mid-test forces the next read to come from the database, as after a
 * restart.
 */
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/User/StoreUser.h"
#include "tests/support/Users.h"

#include <gtest/gtest.h>

namespace {

class UserStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store::current().removeAllObjects();
        Store::User::clearMemory();
        // Subscribing after the clean-up keeps its effects out of updates. The callback captures
        // this, so TearDown must remove it before the fixture is destroyed.
        token = Platform::NotificationCenter::defaultCenter().addObserver(
            NotificationNameExt::userUpdate(), [this](const UserPtr &user) { updates.push_back(user); });
    }
    void TearDown() override { Platform::NotificationCenter::defaultCenter().removeObserver(token); }

    Platform::NotificationCenter::ObserverToken token;
    std::vector<UserPtr> updates;
};

TEST_F(UserStoreTest, CurrentIsStoredReadBackAndAnnounced)
{
    EXPECT_EQ(Store::User::current(), nullptr);
    Store::User::setCurrent(user(R"({"id":4,"firstname":"Ann","birthday":"1950-03-15"})"));
    ASSERT_TRUE(Store::User::current());
    EXPECT_EQ(Store::User::current()->firstName(), "Ann");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]->id(), 4);
    // Editability depends on the current user: with id 4 current, 4 is editable and 5 is not.
    EXPECT_TRUE(user(R"({"id":4})")->isEditable());
    EXPECT_FALSE(user(R"({"id":5})")->isEditable());

    // A second process start reads the same user from the store.
    Store::User::clearMemory();
    EXPECT_EQ(Store::User::current()->birthday(), user(R"({"id":4,"birthday":"1950-03-15"})")->birthday());

    Store::User::setCurrent(nullptr);
    // Clearing the user writes JSON null instead of deleting the key, so this read succeeds.
    EXPECT_EQ(Store::current().data(CachingKey::currentUser()).value(), QByteArray("null"));
    EXPECT_EQ(Store::User::current(), nullptr);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_FALSE(updates[1]);
    EXPECT_FALSE(user(R"({"id":4})")->isEditable());
}

TEST_F(UserStoreTest, ContactQueries)
{
    // Id 1 appears twice, first as a grandma and last without a role, so the queries must judge
    // entries and not ids. That puts 1 in both the starred and the unstarred list, each in stored
    // order.
    Store::User::setList({user(R"({"id":1,"role":"grandma","editor":"1"})"), user(R"({"id":2,"role":"companion"})"),
                          user(R"({"id":3})"), user(R"({"id":4,"role":"grandma","editor":"0"})"),
                          user(R"({"id":1,"firstname":"second"})")});
    auto idsOf = [](const QList<UserPtr> &users) {
        QList<qint64> ids;
        for (const auto &u : users)
            ids << u->id();
        return ids;
    };
    EXPECT_EQ(idsOf(Store::User::starred()), QList<qint64>({1, 4}));
    EXPECT_EQ(idsOf(Store::User::unstarred()), QList<qint64>({2, 3, 1}));
    EXPECT_EQ(idsOf(Store::User::editableGrandmas()), QList<qint64>({1}));
    EXPECT_TRUE(Store::User::isEditorForGrandma());
    EXPECT_EQ(Store::User::from(std::nullopt), nullptr);
    // With duplicate ids the first entry wins.
    EXPECT_EQ(Store::User::from(1)->role(), UserRole::grandma);

    // Removes just the first entry with id 1; the later one stays last. The remaining grandma, 4,
    // has editor "0", so no editor is left.
    Store::User::remove(1);
    EXPECT_EQ(idsOf(Store::User::list()), QList<qint64>({2, 3, 4, 1}));
    EXPECT_FALSE(Store::User::isEditorForGrandma());
    Store::User::clearMemory();
    EXPECT_EQ(idsOf(Store::User::list()), QList<qint64>({2, 3, 4, 1}));
    EXPECT_TRUE(updates.empty());
}

} // namespace
