/*
 * Checks the URLs the games screen opens and the hosts its session may go to, both of which follow
 * from one configured base URL. Each test sets that base in Defaults and then asks GameURLUtil or
 * the dashboard controller, neither of which takes the base as an argument. The base must
 * therefore be set before each call, and the fixture resets it afterwards. The screen test goes
 * the whole way, from a caller's object through the navigation controller to the page of the
 * screen on top.
 */
#include "Core/Module/Defaults/Defaults.h"
#include "Talvik/Games/GameDashboardViewController.h"
#include "Talvik/Games/GameURLUtil.h"
#include "Talvik/Games/GamesStoryboard.h"

#include <gtest/gtest.h>

namespace {

class GameLinksTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so a base never carries over into the next
    // test.
    void TearDown() override { Defaults::setPimbrelURLConfig(QString()); }
};

// A delegate to hand over with the in-call data; the screen test looks only at whether the screen
// holds one.
struct Tells : GameDashboardDelegate {
    int told = 0;
    void handleDismiss() override { ++told; }
};

// Play links: the base's scheme, host and port; /play/<game>; room, player and, in a call, videocall. The base's own
// path and query go; values are percent-encoded; a game identifier that is not one yields no link.
TEST_F(GameLinksTest, PlayLinks)
{
    struct Case {
        const char *base;
        const char *game;
        const char *player;
        const char *room;
        bool inCall;
        const char *link; // nullptr: none
    };
    // The second row keeps https, the host and port 8443 of its base, and drops /base/path, x=1
    // and #top. In the third, "p&q=1" has to become p%26q%3D1, or the page would read player=p and
    // a separate q=1. Underscore, hyphen and digit pass in a game identifier, while capitals,
    // dots, slashes, percent signs, question marks and an empty one are refused.
    const Case cases[] = {
        {"https://games.example", "chess", "2", "r1", false, "https://games.example/play/chess?room=r1&player=2"},
        {"https://games.example:8443/base/path?x=1#top", "checkers", "1", "r1", true,
         "https://games.example:8443/play/checkers?room=r1&player=1&videocall=true"},
        {"http://127.0.0.1:8480", "yahtzy", "p&q=1", "a b/c", false,
         "http://127.0.0.1:8480/play/yahtzy?room=a%20b%2Fc&player=p%26q%3D1"},
        {"http://127.0.0.1:8480", "my_game-2", "2", "r1", false,
         "http://127.0.0.1:8480/play/my_game-2?room=r1&player=2"},
        // Game identifiers from links and pushes that must not become paths.
        {"https://games.example", "../admin", "2", "r1", false, nullptr},
        {"https://games.example", "chess/../../x", "2", "r1", false, nullptr},
        {"https://games.example", "Chess", "2", "r1", false, nullptr},
        {"https://games.example", "ch%65ss", "2", "r1", false, nullptr},
        {"https://games.example", "", "2", "r1", false, nullptr},
        {"https://games.example", "chess?room=evil", "2", "r1", false, nullptr},
        // No usable base.
        {"", "chess", "2", "r1", false, nullptr},
        {"not a url", "chess", "2", "r1", false, nullptr},
    };
    for (const Case &c : cases) {
        Defaults::setPimbrelURLConfig(QString::fromUtf8(c.base));
        // Player comes before room here but after it in the link. Both are strings, so swapping
        // them would still compile.
        const auto link = GameURLUtil::createURL(QString::fromUtf8(c.game), QString::fromUtf8(c.player),
                                                 QString::fromUtf8(c.room), c.inCall);
        if (!c.link) {
            // The message dereferences the link only when the check fails, which is when there is
            // one.
            EXPECT_FALSE(link) << c.base << " " << c.game << " -> " << qPrintable(link->toString());
            continue;
        }
        ASSERT_TRUE(link) << c.base << " " << c.game;
        // Fully encoded, because the default form of toString may show escapes such as %20 decoded
        // and hide a missing one.
        EXPECT_EQ(link->toString(QUrl::FullyEncoded), QLatin1String(c.link)) << c.base << " " << c.game;
    }
}

// Unlike a play link, the dashboard keeps the base's query: /base gives way to /dashboard and
// lang=de stays. An empty base gives no URL.
TEST_F(GameLinksTest, TheDashboardKeepsTheBaseQuery)
{
    Defaults::setPimbrelURLConfig("https://games.example/base?lang=de");
    EXPECT_EQ(GameURLUtil::dashboardURL()->toString(), "https://games.example/dashboard?lang=de");
    Defaults::setPimbrelURLConfig("");
    EXPECT_FALSE(GameURLUtil::dashboardURL());
}

// What each caller's object gives the games screen.
TEST_F(GameLinksTest, EachObjectGivesTheScreenItsPage)
{
    Defaults::setPimbrelURLConfig("https://games.example");
    const Room room{"r1", "chess", "2", std::nullopt, {}};
    const GameInviteModel invite{"checkers", "r2", "1", std::nullopt, GameParticipant{"Ingrid", "m", std::nullopt}};
    // The screen's delegate is read through lock(), so it is a weak reference; this pointer keeps
    // the object alive for all the rows.
    auto tells = std::make_shared<Tells>();
    struct Case {
        GamesObject object;
        const char *url; // nullptr: the dashboard
        QStringList extra;
        bool delegate;
    };
    // "videocall" among the in-call strings is what adds videocall=true to the link; "accepted"
    // alone leaves the link as it is. The strings reach the screen's extra unchanged in both rows.
    // A dashboard game brings its own URL, which is used as given.
    const Case cases[] = {
        {GamesObject(), nullptr, {}, false},
        {GamesObject(invite), "https://games.example/play/checkers?room=r2&player=1", {}, false},
        {GamesObject(room), "https://games.example/play/chess?room=r1&player=2", {}, false},
        {GamesObject(DashboardGame{"chess", QUrl("https://games.example/play/chess?room=x&player=1")}),
         "https://games.example/play/chess?room=x&player=1",
         {},
         false},
        {GamesObject(GameInCallData{room, {"accepted", "videocall"}, tells}),
         "https://games.example/play/chess?room=r1&player=2&videocall=true",
         {"accepted", "videocall"},
         true},
        {GamesObject(GameInCallData{room, {"accepted"}, tells}),
         "https://games.example/play/chess?room=r1&player=2",
         {"accepted"},
         true},
        // A room whose game is not an identifier opens nothing of it: the dashboard.
        {GamesObject(Room{"r1", "../x", "2", std::nullopt, {}}), nullptr, {}, false},
    };
    for (const Case &c : cases) {
        auto navigation = std::dynamic_pointer_cast<GamesNavigationController>(
            GamesStoryboard::storyboard()->instantiateInitialViewController());
        ASSERT_TRUE(navigation);
        // The object goes to the navigation controller, yet the checks read the screen on top of
        // it, so they also cover the handing over.
        navigation->viewWillPresent(c.object);
        auto screen = std::dynamic_pointer_cast<GameDashboardViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
        // A null url stands for the dashboard, which is also where a room ends up when its game
        // identifier gives no play link.
        const QString expected = c.url ? QString::fromLatin1(c.url) : QStringLiteral("https://games.example/dashboard");
        EXPECT_EQ(screen->pageURL()->toString(), expected);
        EXPECT_EQ(screen->extra, c.extra);
        EXPECT_EQ(screen->delegate.lock() != nullptr, c.delegate);
    }
}

// The games session goes to the games host alone, over https, or plain http to a loopback games host.
TEST_F(GameLinksTest, WhereTheGamesSessionMayGo)
{
    struct Case {
        const char *base;
        const char *url;
        bool may;
    };
    const Case cases[] = {
        {"https://games.example", "https://games.example/dashboard", true},
        {"https://games.example", "https://GAMES.example/play/chess", true},
        {"https://games.example", "http://games.example/dashboard", false},
        {"https://games.example", "https://games.example.evil/dashboard", false},
        {"https://games.example", "https://games.example:444/dashboard", false},
        {"http://127.0.0.1:8480", "http://127.0.0.1:8480/dashboard", true},
        {"http://127.0.0.1:8480", "http://localhost:8480/dashboard", false},
        {"http://games.example", "http://games.example/dashboard", false},
    };
    for (const Case &c : cases) {
        // maySendSession takes only the URL and measures it against the configured base, so the
        // base has to be in place first.
        Defaults::setPimbrelURLConfig(QString::fromLatin1(c.base));
        EXPECT_EQ(GameDashboardViewController::maySendSession(QUrl(QString::fromLatin1(c.url))), c.may) << c.url;
    }
}

} // namespace
