/*
 * Sends each user call to a local test server and checks what arrived there. A table pairs every
 * target with its path and its expected fields; the loop sends a target, waits for its callback
 * and then reads the recorded request back from the server. The reply plays no part in the result,
 * since the callback accepts success and failure alike. Method, session header and content type
 * are expected to be the same for all calls.
 */
#include "Core/API/TargetType/UserAPI.h"
#include "tests/support/APITest.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace {

// Takes nothing from the decoder, so the content of the reply does not matter to these tests.
struct EmptyReply {
    static EmptyReply decode(const Decoder &) { return {}; }
};

using UserAPITest = APITest;

// Every call of the family reaches its path with exactly its fields, as the backend reads them: "+" and blanks
// arrive as typed, an absent profile field is not sent at all, and the two loads send an empty body.
TEST_F(UserAPITest, EachCallSendsItsPathAndFields)
{
    using Fields = QList<std::pair<QString, QString>>;
    struct Case {
        UserAPI target;
        const char *path;
        Fields fields;
    };
    // The year 0001 must go out unchanged in the birthday.
    UserAPI::Profile full{"Ann", "Lind", "0001-03-09", UserGender::female, "nb-NO", 42};
    UserAPI::Profile onlyName;
    onlyName.firstname = QStringLiteral("Ann Marie");
    // Fields are listed in key order because the lists are compared in order: phoneAdd takes the
    // number first, yet phone_country is expected before phone_value. The picture id is 2^53 + 1,
    // so it would arrive changed if it passed through a double.
    const Case cases[] = {
        {UserAPI::contactRemove(77), "/user/contact_remove", {{"target_id", "77"}}},
        {UserAPI::emailAdd("a+b@x.no"), "/user/email_add", {{"email_value", "a+b@x.no"}}},
        {UserAPI::emailUpdate("old@x.no", "new@x.no"),
         "/user/email_update",
         {{"email_value_existing", "old@x.no"}, {"email_value_new", "new@x.no"}}},
        {UserAPI::emailPrimary("a@x.no"), "/user/email_primary", {{"email_value", "a@x.no"}}},
        {UserAPI::emailRemove("a@x.no"), "/user/email_remove", {{"email_value", "a@x.no"}}},
        {UserAPI::phoneAdd("+47 912 34 567", "NO"),
         "/user/phone_add",
         {{"phone_country", "NO"}, {"phone_value", "+47 912 34 567"}}},
        {UserAPI::phoneUpdate("5551234567", "+1(555)123-4568", "US"),
         "/user/phone_update",
         {{"phone_country_new", "US"}, {"phone_value_existing", "5551234567"}, {"phone_value_new", "+1(555)123-4568"}}},
        {UserAPI::phonePrimary("5551234567", "US"),
         "/user/phone_primary",
         {{"phone_country", "US"}, {"phone_value", "5551234567"}}},
        {UserAPI::phoneRemove("5551234567"), "/user/phone_remove", {{"phone_value", "5551234567"}}},
        {UserAPI::setPicture(9007199254740993LL), "/user/set_picture", {{"media_id", "9007199254740993"}}},
        {UserAPI::setProfile(full),
         "/user/set_profile",
         {{"birthday", "0001-03-09"},
          {"firstname", "Ann"},
          {"gender", "female"},
          {"language", "nb-NO"},
          {"lastname", "Lind"},
          {"location_id", "42"}}},
        {UserAPI::setProfile(onlyName), "/user/set_profile", {{"firstname", "Ann Marie"}}},
        {UserAPI::contactsWithWeather(), "/user/contacts_with_weather", {}},
        {UserAPI::profileWithWeather(), "/user/profile_with_weather", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Two cases share /user/set_profile: without clearing, the second would find two requests
        // where one is expected.
        server.clearRequests();
        // The reply must be in place before the request is sent.
        server.on(QString::fromLatin1(c.path), TestServer::Reply{});
        bool done = false;
        testRequests().request<EmptyReply>(UserAPIConsumer().userApiProvider(), c.target, nullptr,
                                           [&](auto) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        const auto sent = server.requests(QString::fromLatin1(c.path));
        // Guards the indexing below, and catches a call that is sent twice.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].header("x-auth-session"), "session-abc");
        EXPECT_EQ(sent[0].header("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(sent[0].form, c.fields);
    }
}

} // namespace
