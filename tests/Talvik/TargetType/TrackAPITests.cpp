/*
 * Sends the two tracking signals to a local server and checks their session header and their empty
 * form. The first test changes the session source between requests, covering both a login and
 * none. The second answers with an error code inside an HTTP 200 and looks for the resulting
 * notification.
 */
#include "Core/API/Context/APIEnvironment.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/TargetType/TrackAPI.h"
#include "tests/support/APITest.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace {

using TrackAPITest = APITest;

TEST_F(TrackAPITest, TrackingSignalsCarryTheSessionAndNoFields)
{
    server.on("/track/app_open", TestServer::Reply{});
    server.on("/track/marketing_push_open", TestServer::Reply{});
    const TrackAPIConsumer consumer;
    // Compares addresses: separate consumers share one provider.
    EXPECT_EQ(&consumer.trackApiProvider(), &TrackAPIConsumer().trackApiProvider());

    // Issued before the session source is swapped below, and still expected to carry session-abc,
    // so the token has to be fixed when the request is made.
    for (int i = 0; i < 3; ++i)
        testRequests().request<EmptyResponse>(consumer.trackApiProvider(), TrackAPI::appOpen());
    // No session at all; the default source would read whatever other tests left in the shared keyring.
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    testRequests().request<EmptyResponse>(consumer.trackApiProvider(), TrackAPI::marketingPushOpen());
    ASSERT_TRUE(server.waitForRequests(4));

    const auto opens = server.requests("/track/app_open");
    ASSERT_EQ(opens.size(), 3);
    for (const auto &request : opens) {
        EXPECT_EQ(request.header("x-auth-session"), "session-abc");
        EXPECT_TRUE(request.form.isEmpty());
        EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    }
    const auto marketing = server.requests("/track/marketing_push_open");
    ASSERT_EQ(marketing.size(), 1);
    EXPECT_EQ(marketing[0].header("x-auth-session"), "");
    // The default "absent" tells a missing header from an empty one: it must be present, with no
    // value.
    const auto built = consumer.trackApiProvider().urlRequest(TrackAPI::marketingPushOpen());
    EXPECT_EQ(built.value().headers.value("x-auth-session", "absent"), "");
}

TEST_F(TrackAPITest, TrackingWithAnExpiredSessionPostsNotAuthorized)
{
    server.on("/track/app_open", TestServer::Reply{200, R"({"result":1001})"});
    testRequests().request<EmptyResponse>(TrackAPIConsumer().trackApiProvider(), TrackAPI::appOpen());
    ASSERT_TRUE(waitUntil([&] { return !events.order.isEmpty(); }));
    // Exactly one entry: the expired session has been announced once by then.
    EXPECT_EQ(events.order, QStringList{"notification"});
}

} // namespace
