// The place search against a slow server: one search at a time, searched from the fourth character on, and the list
// ends on the results of the text left in the field.
#include "Core/API/Context/APIEnvironment.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/Contacts/LocationSearchViewController.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <QTest>

using namespace std::chrono_literals;

namespace {

class LocationSearchTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        // Each reply names the term it answers. None is taken in before the test's next turn of the event loop: what
        // a test types in one turn is typed while the search it started is on its way.
        server.on("/location/search", [](const TestServer::Request &request) {
            const QString term = request.field(QStringLiteral("term"));
            TestServer::Reply reply;
            reply.body = QStringLiteral(R"({"result":1000,"results":[{"id":1,"display":"%1","timezone":"UTC"}]})")
                             .arg(term)
                             .toUtf8();
            return reply;
        });
    }
};

TEST_F(LocationSearchTest, TypingEndsOnTheLastTextsResultsWithOneSearchAtATime)
{
    auto screen = std::make_shared<LocationSearchViewController>();
    screen->loadViewIfNeeded();
    const auto type = [&](const QString &text) { screen->textDidChange(*screen->searchBar, text); };

    for (const QString &text : {QStringLiteral("B"), QStringLiteral("Be"), QStringLiteral("Ber")})
        type(text);
    settle();
    EXPECT_TRUE(server.requests("/location/search").isEmpty()) << "three characters send nothing";

    type(QStringLiteral("Berg"));
    type(QStringLiteral("Berge"));
    type(QStringLiteral("Bergen"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return !screen->isSearching() && screen->results().size() == 1
                   && screen->results().first().display == QStringLiteral("Bergen");
        },
        10s));
    const auto sent = server.requests("/location/search");
    ASSERT_EQ(sent.size(), 2) << "the text typed during the first search is searched once after it";
    EXPECT_EQ(sent.at(0).field("term"), QStringLiteral("Berg"));
    EXPECT_EQ(sent.at(1).field("term"), QStringLiteral("Bergen"));
    EXPECT_EQ(screen->locationTableView->count(), 1);

    // Back to three characters keeps the list; an empty text empties it, and a late reply is dropped.
    type(QStringLiteral("Ber"));
    EXPECT_EQ(screen->results().size(), 1);
    NetworkLog log;
    type(QStringLiteral("Oslo"));
    type(QString());
    ASSERT_TRUE(log.waitForReplies(QStringLiteral("/location/search"), 1));
    settle();
    EXPECT_TRUE(screen->results().isEmpty()) << "a reply for a text no longer shown is dropped";

    // Graphemes: "é" written as e and a combining accent counts once.
    EXPECT_EQ(LocationSearchViewController::characterCount(QStringLiteral("Gäv") + QChar(0x65) + QChar(0x301)), 4);
    EXPECT_EQ(LocationSearchViewController::characterCount(QStringLiteral("    ")), 4);
}

// A search ended with its account (a logout meanwhile) leaves the screen free to search again.
TEST_F(LocationSearchTest, ASearchEndedWithItsAccountLetsTheNextOneGo)
{
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>("session-abc"); });
    ASSERT_TRUE(Account::current());
    auto screen = std::make_shared<LocationSearchViewController>();
    screen->loadViewIfNeeded();
    screen->textDidChange(*screen->searchBar, QStringLiteral("Oslo"));
    ASSERT_TRUE(screen->isSearching());
    Account::end();
    EXPECT_FALSE(screen->isSearching());
    screen->textDidChange(*screen->searchBar, QStringLiteral("Bergen"));
    ASSERT_TRUE(waitUntil([&] { return screen->results().size() == 1; }, 10s));
    EXPECT_EQ(screen->results().first().display, QStringLiteral("Bergen"));
    Account::end();
}

} // namespace
