/*
 * Drives a contacts reload against the local test server and looks at three outcomes: the
 * completion's flag, what observers hear and what the store holds. The first test holds the
 * server's reply back while the session changes, so the reply can land under a different login
 * from the one that asked. The second sends the same contact twice in one reply and reads the
 * store back. Completions arrive asynchronously, so the tests wait for a flag before checking what
 * depends on it.
 */
#include "Core/API/Context/APIEnvironment.h"
#include "Core/Model/User.h"
#include "Core/Store/User/StoreUser.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/ContactsLoader.h"
#include "tests/support/APITest.h"
#include "tests/support/NoAccount.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using ContactsReload = APITest;

// The contacts belong to the account that asked for them: a reply that comes back after logout, or after another
// account has logged in, must not put the old family into the store, nor reach the loader's observers.
TEST_F(ContactsReload, StoresOnlyForTheSessionThatAsked)
{
    struct Case {
        const char *name;
        bool logout;
        // The session the app reports once the reply is let go; nullopt means logged out.
        std::optional<QString> storedWhenReplied;
        bool stored;
    };
    const Case cases[] = {
        {"same session", false, QStringLiteral("session-abc"), true},
        {"logged out meanwhile", true, std::nullopt, false},
        {"another account meanwhile", true, QStringLiteral("session-new"), false},
    };
    TestServer::Reply contacts{200, R"({"result":1000,"contacts":[{"id":5,"firstname":"Ada","lastname":"Lind"}]})"};
    // Held until release(), which leaves time to log out or switch session while the request is
    // open.
    contacts.held = true;
    server.on("/user/contacts_with_weather", contacts);
    server.on("/session/destroy", TestServer::Reply{});
    // Requests pile up over the cases, so each one waits for a count above the last. After the
    // first case this is 1, and the second needs a 2nd request, or a reload that has already
    // ended.
    qsizetype asked = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetTheAccount();
        APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
        std::optional<bool> loaded;
        QObject observer;
        QList<qint64> told;
        Account::observe(&observer, [&](Account &account) {
            QObject::connect(&account.contacts(), &ContactsLoader::loaded, &observer, [&](const QList<UserPtr> &users) {
                for (const UserPtr &user : users)
                    told << user->id();
            });
        });
        Account::current()->contacts().reload([&](bool ok) { loaded = ok; });
        if (c.logout) {
            bool loggedOut = false;
            User::logout([&] { loggedOut = true; });
            ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
        }
        // Swapped before the reply is released, so that the reply meets the new session: in the
        // third case a logout has already happened and session-new takes its place.
        APIEnvironment::setSessionTokenSource([stored = c.storedWhenReplied] { return stored; });
        // The reload's request, unless the logout ended it before it went out, is let go now.
        ASSERT_TRUE(waitUntil(
            [&] { return server.requests("/user/contacts_with_weather").size() > asked || loaded.has_value(); }));
        asked = server.requests("/user/contacts_with_weather").size();
        server.release("/user/contacts_with_weather");
        ASSERT_TRUE(waitUntil([&] { return loaded.has_value(); }));
        EXPECT_EQ(*loaded, c.stored);
        EXPECT_EQ(told, c.stored ? QList<qint64>{5} : QList<qint64>{}) << "what the observers heard";
        EXPECT_EQ(Store::User::from(5) != nullptr, c.stored);
        // With the memory emptied, the list shows what was stored beyond it, not just cached
        // objects.
        Store::User::clearMemory();
        EXPECT_EQ(Store::User::list().size(), c.stored ? 1 : 0) << "what the store holds";
    }
}

// A reply that lists a contact twice keeps it once, where it first came.
TEST_F(ContactsReload, AContactListedTwiceIsKeptOnce)
{
    server.on("/user/contacts_with_weather",
              TestServer::Reply{200,
                                R"({"result":1000,"contacts":[{"id":5,"firstname":"Ada"},{"id":7,"firstname":"Bo"},)"
                                R"({"id":5,"firstname":"Ada again"}]})"});
    forgetTheAccount();
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
    std::optional<bool> loaded;
    Account::current()->contacts().reload([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(waitUntil([&] { return loaded.has_value(); }));
    ASSERT_TRUE(*loaded);
    Store::User::clearMemory();
    QStringList stored;
    for (const auto &user : Store::User::list())
        stored << QStringLiteral("%1 %2").arg(user->id()).arg(user->firstName().value_or(QString()));
    // The second entry for id 5 neither renames the contact nor moves it behind 7.
    EXPECT_EQ(stored, QStringList({"5 Ada", "7 Bo"}));
}

} // namespace
