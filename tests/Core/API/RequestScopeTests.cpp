#include "Core/API/Provider/RequestScope.h"
#include "Core/API/TargetType/FeedAPI.h"
#include "Platform/Network/URLRequest.h"
#include "tests/support/APITest.h"
#include "tests/support/NetworkLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

struct NothingBack {
    static NothingBack decode(const Decoder &) { return {}; }
};

using RequestScopeTest = APITest;

// Of one kind of request only the newest reply comes through, whichever order the replies arrive in; a kind that
// was dropped hears of nothing that was under way.
TEST_F(RequestScopeTest, OnlyTheNewestReplyOfAKindComesThrough)
{
    struct Case {
        const char *name;
        QList<FeedAPI> sent; // in this order; the first answers last
        bool dropAfter;
        QStringList told;
    };
    const Case cases[] = {
        {"one", {FeedAPI::hide(1)}, false, {"/feed/hide"}},
        {"a newer one answers first", {FeedAPI::viewed(1), FeedAPI::hide(1)}, false, {"/feed/hide"}},
        {"dropped while under way", {FeedAPI::viewed(1)}, true, {}},
        {"dropped after a newer one", {FeedAPI::viewed(1), FeedAPI::hide(1)}, true, {}},
    };
    TestServer::Reply held{200, R"({"result":1000})"};
    held.held = true;
    server.on("/feed/viewed", held);
    server.on("/feed/hide", TestServer::Reply{});
    const FeedAPIConsumer feed;
    qsizetype viewedBefore = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NetworkLog log;
        RequestScope scope;
        NewestRequest newest;
        QStringList told;
        bool underWayWhenTold = true;
        for (const FeedAPI &target : c.sent)
            scope.request<NothingBack>(newest, feed.feedApiProvider(), target, nullptr,
                                       [&, path = target.path()](auto result) {
                                           EXPECT_TRUE(result);
                                           told << path;
                                           underWayWhenTold = newest.isUnderWay();
                                       });
        EXPECT_TRUE(newest.isUnderWay());
        if (c.dropAfter)
            newest.drop();
        EXPECT_EQ(newest.isUnderWay(), !c.dropAfter);
        // The first request's reply is held until the newer one's has come.
        const qsizetype viewed = c.sent.first().path() == QLatin1String("/feed/viewed") ? 1 : 0;
        if (c.sent.size() > 1) {
            ASSERT_TRUE(log.waitForReplies(c.sent.last().path(), 1));
        }
        ASSERT_TRUE(waitUntil([&] { return server.requests("/feed/viewed").size() >= viewedBefore + viewed; }));
        viewedBefore += viewed;
        server.release("/feed/viewed");
        for (const FeedAPI &target : c.sent)
            ASSERT_TRUE(log.waitForReplies(target.path(), 1));
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(newest.isUnderWay());
        if (!told.isEmpty()) {
            EXPECT_FALSE(underWayWhenTold) << "a reply being handled is no longer under way";
        }
    }
}

// What a scope sent, a request, a plain fetch or a report, ends with it: nothing is told once it has gone, while a
// scope that lives hears of all three.
TEST_F(RequestScopeTest, WhatAScopeSentEndsWithIt)
{
    // No reply is taken in before the scope's end: the scope ends in the turn that sends.
    server.on("/feed/viewed", TestServer::Reply{200, R"({"result":1000})"});
    server.on("/media/picture", TestServer::Reply{200, "picture", "image/jpeg"});
    const FeedAPIConsumer feed;
    const auto picture = Platform::URLRequest::make(
        QUrl(QStringLiteral("http://127.0.0.1:%1/media/picture").arg(server.port())), Platform::HTTPMethod::get, {});
    ASSERT_TRUE(picture);
    for (const bool ends : {false, true}) {
        SCOPED_TRACE(ends ? "the scope ends" : "the scope lives");
        auto scope = std::make_unique<RequestScope>();
        RequestScope witness;
        QStringList told;
        QStringList witnessed;
        scope->request<NothingBack>(feed.feedApiProvider(), FeedAPI::viewed(1), nullptr,
                                    [&](auto) { told << QStringLiteral("request"); });
        const std::weak_ptr<const void> fetch =
            scope->get(picture.value(), [&](auto result) { told << (result ? result.value().data : "failed"); });
        EXPECT_FALSE(fetch.expired());
        // Sent beside the others through a scope that lives: once both have come, so would theirs.
        witness.request<NothingBack>(feed.feedApiProvider(), FeedAPI::viewed(2), nullptr,
                                     [&](auto) { witnessed << QStringLiteral("request"); });
        witness.get(picture.value(), [&](auto) { witnessed << QStringLiteral("picture"); });
        const std::weak_ptr<const void> alive = scope->alive();
        if (ends)
            scope.reset();
        EXPECT_EQ(alive.expired(), ends);
        ASSERT_TRUE(waitUntil([&] { return witnessed.size() == 2 && (ends || told.size() == 2); }, 5s));
        settle();
        if (ends) {
            EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char(' ')).toStdString();
        } else {
            told.sort();
            EXPECT_EQ(told, (QStringList{"picture", "request"}));
            EXPECT_TRUE(fetch.expired()) << "a fetch that has ended is no longer under way";
        }
    }
}

} // namespace
