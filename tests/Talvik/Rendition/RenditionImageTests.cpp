#include "Talvik/Rendition/UIImageExt.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/Module/Cache/CacheableImage.h"
#include "Core/Module/Cache/ImageCache.h"
#include "Shared/EnvConfig.h"
#include "tests/support/APITest.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <mutex>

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
        server.on("/media/download_redirect", served ? TestServer::Reply{200, pngBytes(Qt::blue), "image/png", 100ms}
                                                     : TestServer::Reply{404, QByteArray(), "text/plain", 100ms});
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
        ASSERT_TRUE(waitUntil(
            [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const auto &o) { return o->calls > 0; }); }));
        EXPECT_EQ(server.requests("/media/download_redirect").size(), 1) << served;
        for (const auto &outcome : outcomes) {
            EXPECT_EQ(outcome->calls, 1);
            EXPECT_EQ(bool(outcome->image), served);
            if (served)
                EXPECT_EQ(outcome->image->pixelColor(0, 0), QColor(Qt::blue));
        }
        if (served)
            EXPECT_NE(outcomes[0]->image.get(), outcomes[1]->image.get()) << "each asker has a copy of its own";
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

// The photos of an account are not kept once it has logged out: a rendition asked for with the old session and
// arriving after logout (or after another account logged in) is not cached.
TEST_F(RenditionImageTest, RenditionArrivingForAnEndedSessionIsNotCached)
{
    server.on("/media/download_redirect", TestServer::Reply{200, pngBytes(Qt::red), "image/png", 300ms});
    for (const std::optional<QString> &after : {std::optional<QString>(), std::optional<QString>("other-account")}) {
        SCOPED_TRACE(after.value_or("logged out").toStdString());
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
        setToken(after);
        ASSERT_TRUE(waitUntil([&] { return outcome->calls > 0; }));
        EXPECT_FALSE(outcome->image);
        ImageCache::shared().removeAllObjects();
        EXPECT_FALSE(ImageCache::get(QStringLiteral("media_k_720w.jpg")));
    }
}

// Logout can come while a downloaded picture is still being decoded and written, after the reply was found to belong
// to the session of the moment: the picture must not stay behind in the cache then either.
TEST_F(RenditionImageTest, RenditionDecodedWhileTheSessionEndsIsNotKept)
{
    // A picture large enough that decoding and writing it take a while.
    QImage noise(1500, 1500, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 251, (x ^ y) % 256));
    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    server.on("/media/download_redirect", TestServer::Reply{200, body, "image/png"});

    // The reply is checked against the session on the main thread; logout follows right after that check.
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto token = std::make_shared<std::optional<QString>>(QStringLiteral("t"));
    auto lock = std::make_shared<std::mutex>();
    APIEnvironment::setSessionTokenSource([reads, token, lock] {
        std::lock_guard guard(*lock);
        ++*reads;
        return *token;
    });
    auto outcome = std::make_shared<Outcome>();
    UIImageExt::from(QStringLiteral("k"), QStringLiteral("rgba_full.png"), [outcome](auto image) {
        ++outcome->calls;
        outcome->image = std::move(image);
    });
    ASSERT_TRUE(server.waitForRequests(1));
    const int beforeReply = reads->load();
    ASSERT_TRUE(waitUntil([&] { return reads->load() > beforeReply; }));
    {
        std::lock_guard guard(*lock);
        token->reset();
    }
    ImageCache::shared().removeAllObjects();
    ImageCache::deleteAll();

    ASSERT_TRUE(waitUntil([&] { return outcome->calls > 0; }));
    const QString key = UIImageExt::renditionCacheKey(QStringLiteral("k"), QStringLiteral("rgba_full.png"));
    EXPECT_FALSE(ImageCache::shared().object(key)) << "kept in memory";
    EXPECT_FALSE(QFile::exists(*ImageCache::filePath(key))) << "kept on disk";
    EXPECT_FALSE(outcome->image);
}

TEST_F(RenditionImageTest, UnreachableServerGivesNothing)
{
    EnvConfig::setLocalPortOverride(TestServer::unusedPort());
    const auto outcome = load(QStringLiteral("k"), QStringLiteral("720w.jpg"));
    EXPECT_FALSE(outcome->image);
}

} // namespace
