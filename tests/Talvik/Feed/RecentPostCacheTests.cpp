/*
 * Checks the cached list of recent posts and the update notification for a single post. The list
 * lives in the current store under one key, with a copy in memory that answers reads until it is
 * cleared. The cache tests therefore clear memory whenever they want the next read to come from
 * the stored bytes. The last test leaves the cache alone and sends notifications straight to a
 * listener.
 */
#include "Core/Module/Notification/NotificationName.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Feed/PostUpdateNotifiable.h"
#include "Talvik/Feed/StorePost.h"
#include "tests/support/Ids.h"

#include <gtest/gtest.h>

namespace {

Post post(qint64 id, qint64 author)
{
    Post p;
    p.id = id;
    p.authorID = author;
    p.summary = QStringLiteral("post %1").arg(id);
    // Higher ids are older: post 1 is from 09:59, post 3 from 09:57. The list 3, 1, 2 used below
    // is thus sorted neither by id nor by time, so it shows that the cache keeps the order it was
    // given.
    p.posted = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).addSecs(-id * 60);
    return p;
}

class RecentPostCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)Store::current().removeAllObjects();
        // Emptying the store alone would let posts from an earlier test be read from memory.
        Store::Post::clearMemory();
    }
};

} // namespace

TEST_F(RecentPostCache, MissingOrDamagedEntryReadsAsNoPostsUntilTheNextWrite)
{
    EXPECT_TRUE(Store::Post::recentPosts().isEmpty());
    EXPECT_EQ(Store::Post::from(1), std::nullopt);

    // A JSON null, a list whose post has text for its id, and an object where a list belongs.
    for (const QByteArray &stored : {QByteArray("null"), QByteArray(R"([{"id":"one"}])"), QByteArray("{}")}) {
        ASSERT_TRUE(Store::current().setData(CachingKey::recentPosts(), stored).isSuccess());
        Store::Post::clearMemory();
        EXPECT_TRUE(Store::Post::recentPosts().isEmpty()) << stored.data();
    }
    Store::Post::setRecentPosts({post(3, 1), post(1, 2), post(2, 1)});
    EXPECT_EQ(ids(Store::Post::recentPosts()), (QList<qint64>{3, 1, 2}));
    Store::Post::clearMemory();
    EXPECT_EQ(ids(Store::Post::recentPosts()), (QList<qint64>{3, 1, 2}));
}

TEST_F(RecentPostCache, LookUpsRemovalAndUpdateGoById)
{
    // Id 1 is there twice, by authors 2 and 5. Look-up finds the first, and one removal takes only
    // that one, leaving 3, 2, 1 with author 5 on the last.
    Store::Post::setRecentPosts({post(3, 1), post(1, 2), post(2, 1), post(1, 5)});
    EXPECT_EQ(Store::Post::from(std::nullopt), std::nullopt);
    EXPECT_EQ(Store::Post::from(1)->authorID, 2);
    EXPECT_EQ(Store::Post::getPostIndex(2), 2);
    EXPECT_EQ(ids(Store::Post::fromAuthorID(1)), (QList<qint64>{3, 2}));
    EXPECT_TRUE(Store::Post::fromAuthorID(9).isEmpty());

    // An id that is not cached writes nothing: the stored bytes stay exactly as they were.
    const QByteArray before = Store::current().data(CachingKey::recentPosts()).value();
    Store::Post::remove(42);
    Store::Post::remove(std::nullopt);
    EXPECT_EQ(Store::current().data(CachingKey::recentPosts()).value(), before);

    Store::Post::remove(1);
    EXPECT_EQ(ids(Store::Post::recentPosts()), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(Store::Post::from(1)->authorID, 5);

    // An update lands on the post with its id wherever that post now is.
    Post changed = post(2, 1);
    changed.summary = QStringLiteral("changed");
    Store::Post::update(changed);
    // Id 77 is not cached, and an update must not add it.
    Store::Post::update(post(77, 1));
    Store::Post::clearMemory();
    EXPECT_EQ(ids(Store::Post::recentPosts()), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(Store::Post::from(2)->summary, "changed");
    EXPECT_EQ(Store::Post::from(3)->summary, "post 3");
}

// Logout empties the store; the in-memory copy must not keep the previous account's posts.
TEST_F(RecentPostCache, LogoutForgetsTheMemoryCopy)
{
    // As the app does from its start: what is kept in memory goes with the account, or with the logout's end.
    Account::install();
    Store::Post::setRecentPosts({post(3, 1)});
    ASSERT_EQ(Store::Post::recentPosts().size(), 1);
    (void)Store::current().removeAllObjects();
    NotificationCenterExt::post(NotificationNameExt::logout());
    EXPECT_TRUE(Store::Post::recentPosts().isEmpty());
}

namespace {

class Listener : public PostUpdateNotifiable {
public:
    void postWasUpdated(const Post &post) override { heard << post.id; }
    QList<qint64> heard;
};

} // namespace

TEST(PostUpdateNotifiable, HearsOnlyPostsWhileRegistered)
{
    Listener listener;
    listener.registerForPostUpdateNotifications();
    // Registering twice must not deliver twice: post 4 is heard once.
    listener.registerForPostUpdateNotifications();
    // By name: the event itself takes only a post.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::postUpdated().name);
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::postUpdated().name,
                                                       QStringLiteral("not a post"));
    NotificationCenterExt::post(NotificationNameExt::postUpdated(), post(4, 1));
    // One call ends both registrations, so post 5 goes unheard.
    listener.unregisterFromPostUpdateNotifications();
    NotificationCenterExt::post(NotificationNameExt::postUpdated(), post(5, 1));
    listener.registerForPostUpdateNotifications();
    NotificationCenterExt::post(NotificationNameExt::postUpdated(), post(6, 1));
    EXPECT_EQ(listener.heard, (QList<qint64>{4, 6}));
}
