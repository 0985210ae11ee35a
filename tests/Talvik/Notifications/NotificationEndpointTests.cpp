/*
 * Sends the notification, push and receipt targets to a test server and checks both directions:
 * the first test reads the recorded requests, the second feeds prepared replies through the same
 * request path and looks at the decoded result. Requests are asynchronous, so a check waits for
 * the server's record or for the callback to fill an optional. The record is shared by the whole
 * fixture and has to be cleared before a block that counts requests or takes the first one.
 */
#include "Talvik/Error/Push/PushItemError.h"
#include "Talvik/Response/EmptyResponse.h"
#include "Talvik/Response/Notification/NotificationResponses.h"
#include "Talvik/TargetType/NotificationAPI.h"
#include "tests/support/APITest.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <algorithm>

namespace {

class NotificationEndpoints : public APITest { };

using Form = QList<std::pair<QString, QString>>;

// Orders the fields by name, then value, so a comparison ignores the order in which they were
// sent. Expected forms must therefore be written in that order already, "before" ahead of "limit".
// The form is taken by value, which leaves the recorded request as it was.
Form sorted(Form form)
{
    std::sort(form.begin(), form.end());
    return form;
}

} // namespace

TEST_F(NotificationEndpoints, TargetsOnTheWire)
{
    // The 250 milliseconds show that the fraction goes out with six digits, as ".250000", and the
    // UTC time without a zone suffix.
    const QDateTime before(QDate(2024, 5, 1), QTime(10, 30, 15, 250), Qt::UTC);
    struct Case {
        NotificationAPI target;
        QString path;
        Form form;
    };
    // Without a cursor the list target still sends "before", as an empty field; a bool travels as
    // the word "false", and the preferences target sends no fields.
    const QList<Case> cases = {
        {NotificationAPI::list(std::nullopt), "/notification/list", {{"before", ""}, {"limit", "100"}}},
        {NotificationAPI::list(before),
         "/notification/list",
         {{"before", "2024-05-01T10:30:15.250000"}, {"limit", "100"}}},
        {NotificationAPI::setPreference("push_oc__announcements", false),
         "/notification/set_preference",
         {{"key", "push_oc__announcements"}, {"value", "false"}}},
        {NotificationAPI::preferences(), "/notification/preferences", {}},
    };
    for (const Case &c : cases) {
        server.clearRequests();
        testRequests().request<EmptyResponse>(NotificationAPIConsumer().notificationApiProvider(), c.target);
        // Ends the test here when nothing arrives, since first() below needs a recorded request.
        ASSERT_TRUE(server.waitForRequests(1)) << c.path.toStdString();
        const TestServer::Request sent = server.requests().first();
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sorted(sent.form), c.form) << c.path.toStdString();
        EXPECT_EQ(sent.header("x-auth-session"), "session-abc");
    }
    for (const NotificationAPI &t : {NotificationAPI::opened(12), NotificationAPI::dismissed(12)}) {
        server.clearRequests();
        testRequests().request<EmptyResponse>(NotificationAPIConsumer().notificationApiProvider(), t);
        ASSERT_TRUE(server.waitForRequests(1));
        EXPECT_EQ(server.requests().first().field("notify_id"), "12");
        // The timestamp comes from the clock, so only its length is checked: date 10, "T" 1, time
        // 8, point 1 and six digits make 26.
        EXPECT_EQ(server.requests().first().field("timestamp").size(), 26);
    }

    server.clearRequests();
    testRequests().request<EmptyResponse>(PushAPIConsumer().pushApiProvider(), PushAPI::item(std::nullopt));
    testRequests().request<EmptyResponse>(PushAPIConsumer().pushApiProvider(), PushAPI::item(QStringLiteral("t 1")));
    ASSERT_TRUE(server.waitForRequests(2));
    QStringList tags;
    for (const auto &r : server.requests("/push/item"))
        tags << (r.hasField("tag") ? r.field("tag") : QStringLiteral("<none>"));
    tags.sort();
    EXPECT_EQ(tags, (QStringList{"<none>", "t 1"}));

    // The receipt carries no session and is never decoded.
    server.clearRequests();
    server.on("/push_event", TestServer::Reply{500, "not json"});
    testRequests().report(QuabbitAPIConsumer().quabbitApiProvider(), QuabbitAPI::pushEvent("t1"));
    ASSERT_TRUE(server.waitForRequests(1));
    const TestServer::Request receipt = server.requests().first();
    EXPECT_EQ(receipt.field("client"), "talvik");
    EXPECT_EQ(receipt.field("event"), "received");
    EXPECT_EQ(receipt.field("tag"), "t1");
    // Proves the unit: a time in seconds, around 1.7e9, would fall far below this bound.
    EXPECT_GT(receipt.field("timestamp_ms").toDouble(), 1.6e12);
    EXPECT_FALSE(receipt.hasHeader("x-auth-session"));
}

TEST_F(NotificationEndpoints, RepliesKeepFreeFormNamesAsSent)
{
    server.on("/notification/preferences",
              TestServer::Reply{200, R"({"result":1000,"prefs":{"push_rt__feed_post_added":true}})"});
    std::optional<NotificationPreferencesResponse> prefs;
    testRequests().request<NotificationPreferencesResponse>(NotificationAPIConsumer().notificationApiProvider(),
                                                            NotificationAPI::preferences(), nullptr,
                                                            [&](auto result) { prefs = result.value(); });
    ASSERT_TRUE(waitUntil([&] { return prefs.has_value(); }));
    // The key must survive decoding with its double underscore; a renamed key would miss this
    // lookup.
    EXPECT_EQ(prefs->prefs.value("push_rt__feed_post_added"), true);

    // Answers by tag with the payload as a string holding JSON, as a plain object, or left out.
    server.on("/push/item", [](const TestServer::Request &r) {
        if (r.field("tag") == "text")
            return TestServer::Reply{200, R"({"result":1000,"data":"{\"post_id\":4}"})"};
        if (r.field("tag") == "object")
            return TestServer::Reply{200, R"({"result":1000,"data":{"post_id":4}})"};
        return TestServer::Reply{200, R"({"result":1000})"};
    });
    for (const QString tag : {"text", "object", "missing"}) {
        // Declared inside the loop so that each tag starts without a result and the wait can't be
        // met by the previous reply.
        std::optional<Platform::Result<PushItemResponse, Platform::RequestError>> got;
        testRequests().request<PushItemResponse>(PushAPIConsumer().pushApiProvider(), PushAPI::item(tag), nullptr,
                                                 [&](auto result) { got = result; });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
        // A reply with result 1000 but no "data" has to end as a failure, not as a success with an
        // empty payload.
        if (tag == "missing") {
            EXPECT_TRUE(got->isFailure());
            continue;
        }
        ASSERT_TRUE(got->isSuccess()) << tag.toStdString();
        EXPECT_TRUE(got->value().data.contains("post_id")) << tag.toStdString();
    }

    EXPECT_TRUE(PushItemError(8101) == PushItemError::invalidPermissionOrTag());
}
