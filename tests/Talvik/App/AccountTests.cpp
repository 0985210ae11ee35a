#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Model/User.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/AccountStorage.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "Talvik/Contacts/ProfileModel.h"
#include "Talvik/Feed/PostListLoader.h"
#include "Talvik/Feed/StorePost.h"
#include "Talvik/Response/User/UserResponses.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/NoAccount.h"
#include "tests/support/SlowKeychain.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class AccountTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        forgetTheAccount();
        server.on("/session/destroy", TestServer::Reply{});
    }
    void TearDown() override
    {
        Account::end();
        APITest::TearDown();
    }
    void logOut()
    {
        bool loggedOut = false;
        User::logout([&] { loggedOut = true; });
        ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    }
};

// A profile asked for by an account is stored, told and handed back only while that account is logged in: after a
// logout, or once another account has logged in, the request has ended with its account and nothing of it is kept.
TEST_F(AccountTest, TheProfileOfAnAccountThatHasGoneIsNeverKept)
{
    struct Case {
        const char *name;
        bool logout;
        std::optional<QString> next;
        bool kept;
    };
    const Case cases[] = {
        {"still logged in", false, QStringLiteral("session-abc"), true},
        {"logged out meanwhile", true, std::nullopt, false},
        {"another account meanwhile", true, QStringLiteral("session-new"), false},
    };
    TestServer::Reply slow{200, R"({"result":1000,"user":{"id":5,"firstname":"Ada"}})"};
    slow.held = true;
    server.on("/user/profile_with_weather", slow);
    NetworkLog log;
    qsizetype ended = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetTheAccount();
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        server.clearRequests();
        Account *account = Account::current();
        ASSERT_TRUE(account);
        QObject observer;
        QList<qint64> told;
        QObject::connect(&account->profile(), &ProfileModel::loaded, &observer,
                         [&](const UserPtr &user) { told << user->id(); });
        std::optional<qint64> handedBack;
        account->profile().load(
            [&](Platform::Result<UserPtr, Platform::RequestError> r) { handedBack = r ? r.value()->id() : -1; });
        ASSERT_TRUE(server.waitForRequests(1));
        if (c.logout)
            logOut();
        APIEnvironment::setSessionTokenSource([next = c.next] { return next; });
        server.release(QStringLiteral("/user/profile_with_weather"));
        if (c.kept) {
            ASSERT_TRUE(waitUntil([&] { return handedBack.has_value(); }));
            ++ended;
        } else {
            EXPECT_EQ(Account::current() != nullptr, c.next.has_value());
            // The request's end, which reaches the request layer's log just before its caller would hear of it.
            ASSERT_TRUE(log.waitForReplies(QStringLiteral("/user/profile_with_weather"), ++ended));
        }
        EXPECT_EQ(handedBack, c.kept ? std::optional<qint64>(5) : std::nullopt);
        EXPECT_EQ(told, c.kept ? QList<qint64>{5} : QList<qint64>{});
        Store::User::clearMemory();
        const UserPtr stored = Store::User::current();
        EXPECT_EQ(stored ? stored->id() : -1, c.kept ? 5 : -1) << "what the store holds";
    }
}

// From a logout's start only its own end of the session carries the session: what the account's models, or anyone
// asking the shell for a scope, send then, in the logout's turn or while the keychain is being cleared, goes
// without it or not at all.
TEST_F(AccountTest, NothingSentAfterALogoutStartsCarriesItsSession)
{
    struct Consumer : UserAPIConsumer { };
    static const Consumer users;
    const auto askTheShell = [] {
        Account::requests().request<UserProfileWithWeatherResponse>(users.userApiProvider(),
                                                                    UserAPI::profileWithWeather());
    };
    server.on("/user/profile_with_weather", TestServer::Reply{200, R"({"result":1000,"user":{"id":5}})"});
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
    Account *account = Account::current();
    ASSERT_TRUE(account);
    server.clearRequests();
    NetworkLog log;
    // The keyring takes its time to clear the session: the requests sent meanwhile reach the server.
    const auto previous = Platform::Keychain::shared();
    Platform::Keychain::setShared(std::make_shared<SlowKeychain>(QStringLiteral("session"), 500ms));

    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    account->profile().load();
    askTheShell();
    MainQueue::async(askTheShell);
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    Platform::Keychain::setShared(previous);
    APIEnvironment::setSessionTokenSource([] { return std::nullopt; });
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/session/destroy"), 1));
    // The one asked for a turn after the logout started is under way till the logout's end, and so reaches the server.
    ASSERT_TRUE(server.waitForRequests(2));
    settle();

    const auto destroys = server.requests(QStringLiteral("/session/destroy"));
    ASSERT_EQ(destroys.size(), 1);
    EXPECT_EQ(destroys.first().header(QStringLiteral("x-auth-session")), QStringLiteral("session-abc"));
    const auto asked = server.requests(QStringLiteral("/user/profile_with_weather"));
    EXPECT_FALSE(asked.isEmpty());
    for (const TestServer::Request &request : asked)
        EXPECT_NE(request.header(QStringLiteral("x-auth-session")).toStdString(), "session-abc");
}

// The feed is the account's: made with it and gone with it, so a page asked for by an account that has gone reaches
// neither the next account's feed nor the cache, and an observer is handed the feed of each next account.
TEST_F(AccountTest, TheFeedGoesWithItsAccount)
{
    TestServer::Reply slow{200, R"({"result":1000,"paging":{"next":{"before":null},"limit":20,"order":"desc"},)"
                                R"("users":[{"id":7}],"posts":[{"id":1,"text":"p","author_id":7,)"
                                R"("posted":"2024-05-01T10:00:00","comments_allowed":true,"comments_total":0,)"
                                R"("comments":[],"media":{"id":1,"media_key":"k","type":"image/jpeg"}}]})"};
    slow.held = true;
    server.on("/feed/recent", slow);
    NetworkLog log;
    QList<PostListLoader *> shown;
    QObject screen;
    Account::observe(&screen, [&](Account &account) { shown << &account.feed(); });
    ASSERT_EQ(shown.size(), 1);
    QPointer<PostListLoader> first = shown.last();
    ASSERT_TRUE(first->reload(std::nullopt, nullptr, {}));
    ASSERT_TRUE(server.waitForRequests(1));
    logOut();
    EXPECT_FALSE(first) << "the feed ended with its account";
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-new"); });
    ASSERT_TRUE(Account::current());
    ASSERT_EQ(shown.size(), 2) << "the next account's feed is handed to the observer";
    PostListLoader &next = Account::current()->feed();
    EXPECT_EQ(shown.last(), &next);
    server.release(QStringLiteral("/feed/recent"));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/feed/recent"), 1));
    settle();
    EXPECT_TRUE(next.posts.isEmpty());
    EXPECT_FALSE(next.isLoading());
    EXPECT_TRUE(Store::Post::recentPosts().isEmpty());

    // The next account's own page is its feed's, and cached.
    slow.held = false;
    server.on("/feed/recent", slow);
    std::optional<bool> loaded;
    QObject::connect(&next, &PostListLoader::loaded, &screen, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(next.reload(std::nullopt, nullptr, {}));
    ASSERT_TRUE(waitUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(loaded, true);
    EXPECT_EQ(next.posts.size(), 1);
    EXPECT_EQ(Store::Post::recentPosts().size(), 1);
}

// What goes out through a scope is cancelled when the scope goes: its completion never runs, and what the request
// returned ends at once; a request that is answered ends with its completion.
TEST_F(AccountTest, AScopeCancelsWhatRunsWhenItGoes)
{
    TestServer::Reply slow{200, R"({"result":1000,"user":{"id":5}})"};
    slow.held = true;
    server.on("/user/profile_with_weather", slow);
    NetworkLog log;
    bool completed = false;
    std::weak_ptr<const void> underWay;
    {
        RequestScope scope;
        underWay = scope.request<UserProfileWithWeatherResponse>(
            UserAPIConsumer().userApiProvider(), UserAPI::profileWithWeather(), nullptr,
            [&](Platform::Result<UserProfileWithWeatherResponse, Platform::RequestError>) { completed = true; });
        EXPECT_FALSE(underWay.expired());
        ASSERT_TRUE(server.waitForRequests(1));
    }
    EXPECT_TRUE(underWay.expired()) << "nothing runs once the scope has gone";
    server.release(QStringLiteral("/user/profile_with_weather"));
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/user/profile_with_weather"), 1));
    EXPECT_FALSE(completed);

    slow.held = false;
    server.on("/user/profile_with_weather", slow);
    RequestScope scope;
    underWay = scope.request<UserProfileWithWeatherResponse>(
        UserAPIConsumer().userApiProvider(), UserAPI::profileWithWeather(), nullptr,
        [&](Platform::Result<UserProfileWithWeatherResponse, Platform::RequestError> r) { completed = r.isSuccess(); });
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_TRUE(underWay.expired());
}

// A screen that outlives an account hears from the models of each next one, once, and from none after it has gone.
TEST_F(AccountTest, AnObserverFollowsEachNextAccount)
{
    server.on("/user/contacts_with_weather",
              TestServer::Reply{200, R"({"result":1000,"contacts":[{"id":5,"firstname":"Ada"}]})"});
    QStringList heard;
    auto screen = std::make_unique<QObject>();
    Account::observe(screen.get(), [&](Account &account) {
        QObject::connect(&account.contacts(), &ContactsLoader::loaded, screen.get(), [&] { heard << "loaded"; });
    });
    const auto reload = [] {
        Account *account = Account::current();
        if (!account)
            return false;
        std::optional<bool> loaded;
        account->contacts().reload([&](bool ok) { loaded = ok; });
        EXPECT_TRUE(waitUntil([&] { return loaded.has_value(); }));
        return loaded.value_or(false);
    };
    EXPECT_TRUE(reload());
    logOut();
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    EXPECT_FALSE(reload()) << "nobody is logged in";
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-new"); });
    EXPECT_TRUE(reload());
    EXPECT_EQ(heard, QStringList({"loaded", "loaded"}));
    screen.reset();
    EXPECT_TRUE(reload());
    EXPECT_EQ(heard.size(), 2);
}

// What an account keeps in memory is its own: made for it, gone with it, and never what the logged-out app or an
// earlier account kept; what a store keeps before anyone asked for the account of a stored session is already its.
TEST_F(AccountTest, WhatAnAccountKeepsGoesWithIt)
{
    struct Kept {
        QString by;
    };
    const auto kept = [] { return AccountStorage::current<Kept>().by; };
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    AccountStorage::current<Kept>().by = QStringLiteral("logged out");
    EXPECT_EQ(kept(), QStringLiteral("logged out"));

    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
    Account::install();
    EXPECT_EQ(kept(), QString()) << "a store's first use made the account, which kept nothing yet";
    AccountStorage::current<Kept>().by = QStringLiteral("first");
    ASSERT_TRUE(Account::current());
    EXPECT_EQ(kept(), QStringLiteral("first"));

    logOut();
    EXPECT_EQ(kept(), QString()) << "logged out";
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-new"); });
    EXPECT_EQ(kept(), QString()) << "the next account";
}

} // namespace
