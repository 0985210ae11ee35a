#include "Talvik/Rendition/UIImageExt.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/Model/User.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/Logout.h"
#include "Shared/EnvConfig.h"
#include "Talvik/App/Account/Account.h"
#include "Talvik/App/AppLogoutSteps.h"
#include "tests/support/APITest.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QUrlQuery>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

QByteArray pngBytes(QColor colour)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Outcome {
    int calls = 0;
    std::shared_ptr<CacheableImage> image;
};

class RenditionImageTest : public APITest {
protected:
    void SetUp() override
    {
        APITest::SetUp();
        setToken(QStringLiteral("t/+= k"));
        ImageCache::deleteAll();
        ImageCache::shared().removeAllObjects();
    }

    static void setToken(std::optional<QString> token)
    {
        APIEnvironment::setSessionTokenSource([token] { return token; });
    }

    // Waits for the completion, then a little longer so that a second call would be seen.
    std::shared_ptr<Outcome> load(std::optional<QString> key, std::optional<QString> renditionName)
    {
        auto outcome = std::make_shared<Outcome>();
        UIImageExt::from(key, renditionName, [outcome](std::shared_ptr<CacheableImage> image) {
            ++outcome->calls;
            outcome->image = std::move(image);
        });
        EXPECT_TRUE(waitUntil([&] { return outcome->calls > 0; }));
        // The completion holds the outcome: once it is let go, no second call can come.
        EXPECT_TRUE(waitUntil([&] { return outcome.use_count() == 1; }, std::chrono::seconds(10)))
            << "the completion is still held";
        EXPECT_EQ(outcome->calls, 1);
        return outcome;
    }
};

TEST_F(RenditionImageTest, MissDownloadsTheRenditionLinkCachesItAndTheNextCallIsAHit)
{
    server.on("/media/download_redirect", TestServer::Reply{200, pngBytes(Qt::red), "image/png"});

    const auto first = load(QStringLiteral("a/b"), QStringLiteral("720w.jpg"));
    ASSERT_TRUE(first->image);
    EXPECT_FALSE(first->image->cached);
    EXPECT_EQ(first->image->size(), QSize(4, 3));
    EXPECT_EQ(first->image->pixelColor(0, 0), QColor(Qt::red));

    const auto requests = server.requests("/media/download_redirect");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QStringLiteral("GET"));
    EXPECT_EQ(requests[0].query, QStringLiteral("media_key=a%2Fb&session=t%2F%2B%3D%20k&size=720w.jpg"));
    EXPECT_FALSE(requests[0].hasHeader(QStringLiteral("x-auth-session")));
    EXPECT_TRUE(ImageCache::get(UIImageExt::renditionCacheKey(QStringLiteral("a/b"), QStringLiteral("720w.jpg"))));

    // Also from disk alone, as after a restart.
    ImageCache::shared().removeAllObjects();
    server.clearRequests();
    const auto second = load(QStringLiteral("a/b"), QStringLiteral("720w.jpg"));
    ASSERT_TRUE(second->image);
    EXPECT_TRUE(second->image->cached);
    EXPECT_EQ(second->image->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(first->image->cached);
    EXPECT_TRUE(server.requests().isEmpty());
}

// Asked for again while on its way (a list showing its rows twice as it opens), a picture is downloaded once and
// each asker gets it; a failed download reaches them all too.
TEST_F(RenditionImageTest, APictureAskedForTwiceOnItsWayIsDownloadedOnce)
{
    for (const bool served : {true, false}) {
        server.clearRequests();
        ImageCache::deleteAll();
        ImageCache::shared().removeAllObjects();
        TestServer::Reply reply = served ? TestServer::Reply{200, pngBytes(Qt::blue), "image/png"}
                                         : TestServer::Reply{404, QByteArray(), "text/plain"};
        reply.held = true;
        server.on("/media/download_redirect", reply);
        std::vector<std::shared_ptr<Outcome>> outcomes;
        for (int ask = 0; ask < 3; ++ask) {
            auto outcome = std::make_shared<Outcome>();
            UIImageExt::from(QStringLiteral("twice"), QStringLiteral("720w.jpg"),
                             [outcome](std::shared_ptr<CacheableImage> image) {
                                 ++outcome->calls;
                                 outcome->image = std::move(image);
                             });
            outcomes.push_back(outcome);
        }
        ASSERT_TRUE(server.waitForRequests(1));
        settle();
        server.release("/media/download_redirect");
        ASSERT_TRUE(waitUntil(
            [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const auto &o) { return o->calls > 0; }); }));
        EXPECT_EQ(server.requests("/media/download_redirect").size(), 1) << served;
        for (const auto &outcome : outcomes) {
            EXPECT_EQ(outcome->calls, 1);
            EXPECT_EQ(bool(outcome->image), served);
            if (served) {
                EXPECT_EQ(outcome->image->pixelColor(0, 0), QColor(Qt::blue));
            }
        }
        if (served) {
            EXPECT_NE(outcomes[0]->image.get(), outcomes[1]->image.get()) << "each asker has a copy of its own";
        }
    }
}

TEST_F(RenditionImageTest, CacheHitMakesNoRequest)
{
    ImageCache::put(std::make_shared<CacheableImage>(QImage::fromData(pngBytes(Qt::blue))),
                    QStringLiteral("media_abc_96s.jpg"));
    const auto outcome = load(QStringLiteral("abc"), QStringLiteral("96s.jpg"));
    ASSERT_TRUE(outcome->image);
    EXPECT_TRUE(outcome->image->cached);
    EXPECT_EQ(outcome->image->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(RenditionImageTest, FailedDownloadsGiveNothingAndLeaveTheCacheEmpty)
{
    struct Case {
        const char *name;
        TestServer::Reply reply;
    };
    const Case cases[] = {
        {"not found", TestServer::Reply{404, pngBytes(Qt::green), "image/png"}},
        {"server error", TestServer::Reply{500, {}, "text/plain"}},
        {"no image", TestServer::Reply{200, "not an image", "image/png"}},
        {"empty body", TestServer::Reply{200, {}, "image/png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/media/download_redirect", c.reply);
        server.clearRequests();
        const auto outcome = load(QStringLiteral("k"), QStringLiteral("192s.jpg"));
        EXPECT_FALSE(outcome->image);
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_FALSE(ImageCache::get(QStringLiteral("media_k_192s.jpg")));
    }
}

TEST_F(RenditionImageTest, MissingKeyRenditionOrSessionGivesNothingWithoutARequest)
{
    struct Case {
        const char *name;
        std::optional<QString> key;
        std::optional<QString> renditionName;
        std::optional<QString> token;
    };
    const Case cases[] = {
        {"no media key", std::nullopt, QStringLiteral("720w.jpg"), QStringLiteral("t")},
        {"no rendition", QStringLiteral("k"), std::nullopt, QStringLiteral("t")},
        {"no session", QStringLiteral("k"), QStringLiteral("720w.jpg"), std::nullopt},
        {"empty session", QStringLiteral("k"), QStringLiteral("720w.jpg"), QString()},
    };
    server.on("/media/download_redirect", TestServer::Reply{200, pngBytes(Qt::red), "image/png"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setToken(c.token);
        const auto outcome = load(c.key, c.renditionName);
        EXPECT_FALSE(outcome->image);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// The photos of an account are not kept once it has ended: a rendition asked for by it and arriving after it ended
// (the same person logs in again, or another person does) is neither cached nor handed to whoever asked.
TEST_F(RenditionImageTest, RenditionArrivingAfterItsAccountEndedIsNotCached)
{
    // The ended account's picture is held until the next account's has come.
    server.on("/media/download_redirect", [red = pngBytes(Qt::red)](const TestServer::Request &request) {
        TestServer::Reply reply{200, red, "image/png"};
        reply.held = QUrlQuery(request.query).queryItemValue(QStringLiteral("media_key")) == QLatin1String("k");
        return reply;
    });
    for (const QString &next : {QStringLiteral("t/+= k"), QStringLiteral("other-account")}) {
        SCOPED_TRACE(next.toStdString());
        ImageCache::deleteAll();
        ImageCache::shared().removeAllObjects();
        server.clearRequests();
        setToken(QStringLiteral("t/+= k"));
        auto outcome = std::make_shared<Outcome>();
        UIImageExt::from(QStringLiteral("k"), QStringLiteral("720w.jpg"), [outcome](auto image) {
            ++outcome->calls;
            outcome->image = std::move(image);
        });
        ASSERT_TRUE(server.waitForRequests(1));
        Account::end();
        setToken(next);
        const auto later = load(QStringLiteral("later"), QStringLiteral("720w.jpg"));
        EXPECT_TRUE(later->image);
        server.release("/media/download_redirect");
        ASSERT_TRUE(waitUntil([&] { return outcome.use_count() == 1; }));
        settle();
        EXPECT_EQ(outcome->calls, 0);
        EXPECT_EQ(outcome.use_count(), 1) << "the ended account's completion is still held";
        ImageCache::shared().removeAllObjects();
        EXPECT_FALSE(ImageCache::get(QStringLiteral("media_k_720w.jpg")));
    }
}

// While a logout runs nobody is logged in: the session still stored is on its way out, and nothing is fetched with it.
TEST_F(RenditionImageTest, NoRenditionIsFetchedWhileALogoutRuns)
{
    server.on("/media/download_redirect", TestServer::Reply{200, pngBytes(Qt::red), "image/png"});
    ASSERT_TRUE(Account::current());
    Account::logoutStarted();
    settle();
    const auto outcome = load(QStringLiteral("k"), QStringLiteral("720w.jpg"));
    EXPECT_FALSE(outcome->image);
    EXPECT_TRUE(server.requests().isEmpty());
    // The logout's end lets the next account be made.
    NotificationCenterExt::post(NotificationNameExt::logout());
}

// A picture decoded and written while logout runs is taken out again once its account's requests have gone, and
// left to logout's emptying of the cache while they still live: that covers every order only because logout ends
// the account before it empties the cache.
TEST_F(RenditionImageTest, LogoutEndsTheAccountBeforeItEmptiesThePictureCache)
{
    // Told right after the cache has been emptied, on the same turn.
    struct SeeingSteps : AppLogoutSteps {
        std::weak_ptr<const void> accountRequests;
        std::optional<bool> endedBeforeEmptied;
        void removeWebData() override { endedBeforeEmptied = accountRequests.expired(); }
    };
    server.on("/session/destroy", TestServer::Reply{});
    auto steps = std::make_shared<SeeingSteps>();
    ASSERT_TRUE(Account::current());
    steps->accountRequests = Account::requests().alive();
    LogoutSteps::install(steps);
    bool loggedOut = false;
    User::logout([&] { loggedOut = true; });
    ASSERT_TRUE(waitUntil([&] { return loggedOut; }));
    LogoutSteps::install(std::make_shared<AppLogoutSteps>());
    EXPECT_EQ(steps->endedBeforeEmptied, true);
}

TEST_F(RenditionImageTest, UnreachableServerGivesNothing)
{
    EnvConfig::setLocalPortOverride(TestServer::unusedPort());
    const auto outcome = load(QStringLiteral("k"), QStringLiteral("720w.jpg"));
    EXPECT_FALSE(outcome->image);
}

} // namespace
