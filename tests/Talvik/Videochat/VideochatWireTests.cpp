/*
 * Pins down the app's side of the videochat protocol: what each request puts on the wire, which
 * replies and pushes decode, and which banner each error raises. Requests go to the local test
 * server that APITest provides and are read back from it, while the decoding and error tests work
 * on literal JSON and codes and need no server. Most tests are tables of input and expected
 * outcome run by one loop, so a new case is usually a new row. A request takes its session when
 * its target is built, not when it is sent, so the order of those steps matters in the wire test.
 */
#include "Core/Model/User.h"
#include "Talvik/Error/Videochat/VideochatErrors.h"
#include "Talvik/Response/Videochat/VideochatResponses.h"
#include "Talvik/TargetType/VideochatAPI.h"
#include "Talvik/Videochat/Videochat.h"
#include "tests/support/APITest.h"
#include "tests/support/Banners.h"
#include "tests/support/TestRequests.h"
#include "tests/support/Waiting.h"

#include <QJsonDocument>

#include <algorithm>
#include <functional>

namespace {

// Adds nothing to APITest; it gives these tests their own suite name.
class VideochatWire : public APITest { };

using Form = QList<std::pair<QString, QString>>;

// Orders fields by key and then value, so a comparison does not depend on the order they were sent
// in. It works on a copy and leaves the caller's form alone.
Form sorted(Form form)
{
    std::sort(form.begin(), form.end());
    return form;
}

// Tells only whether the text decodes as T. T does not appear in the arguments, so the caller has
// to name it.
template <typename T>
bool decodes(const char *json)
{
    return bool(JSONDecoder::apiDecoder().decode<T>(QByteArray(json)));
}

// Turns literal JSON into the map form that push data is read from. Text that is not a JSON object
// gives an empty map, not a failure.
JSONObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

} // namespace

// Every case of the family: its path and its form body, flags as 1/0, absent entries left out.
TEST_F(VideochatWire, EveryCaseOnTheWire)
{
    // Leaves the user and the four flags unset, and none of them may appear in the form.
    VideochatFeedback partial;
    partial.chatID = "C9";
    partial.quality = VideochatFeedback::Quality::ok;
    // Sets every field. The false flags must go out as "0" and not be dropped, which keeps "no"
    // apart from "not answered".
    VideochatFeedback full{"C9", 42, VideochatFeedback::Quality::bad, true, false, true, false};
    struct Case {
        VideochatAPI target;
        QString path;
        Form form;
    };
    // The targets are built here, while the fixture's session is still in place. Each expected
    // form is compared as written, so its fields must be listed in sorted order. An empty chat_id
    // is still sent as an empty field, while an end without a reason leaves the field out, and a
    // user id of -1 goes out unchanged.
    const QList<Case> cases = {
        {VideochatAPI::archiveStart("C1"), "/videochat/archive_start", {{"chat_id", "C1"}}},
        {VideochatAPI::answer("C1"), "/videochat/answer", {{"chat_id", "C1"}}},
        {VideochatAPI::cancel("C1"), "/videochat/cancel", {{"chat_id", "C1"}}},
        {VideochatAPI::connect("T1"), "/videochat/connect", {{"client", "talvik"}, {"token", "T1"}}},
        {VideochatAPI::decline("C1"), "/videochat/decline", {{"chat_id", "C1"}}},
        {VideochatAPI::end("C1", std::nullopt), "/videochat/end", {{"chat_id", "C1"}}},
        {VideochatAPI::end("C1", VideochatEndReason::timeout),
         "/videochat/end",
         {{"chat_id", "C1"}, {"reason", "timeout"}}},
        {VideochatAPI::hangup("C1"), "/videochat/hangup", {{"chat_id", "C1"}}},
        {VideochatAPI::initiate(42),
         "/videochat/initiate",
         {{"client", "talvik"}, {"mode", "full"}, {"target_user", "42"}}},
        {VideochatAPI::initiate(-1),
         "/videochat/initiate",
         {{"client", "talvik"}, {"mode", "full"}, {"target_user", "-1"}}},
        {VideochatAPI::response("", "Just wanted to say hi"),
         "/videochat/response",
         {{"chat_id", ""}, {"response", "Just wanted to say hi"}}},
        {VideochatAPI::status(""), "/videochat/status", {{"chat_id", ""}}},
        {VideochatAPI::updateExport("C1", VideochatUpdateExportStatus::denied),
         "/videochat/update_export",
         {{"chat_id", "C1"}, {"status", "denied"}}},
        {VideochatAPI::submitFeedback(partial),
         "/videochat/submit_feedback",
         {{"chat_id", "C9"}, {"client", "talvik"}, {"quality", "ok"}}},
        {VideochatAPI::submitFeedback(full),
         "/videochat/submit_feedback",
         {{"chat_id", "C9"},
          {"client", "talvik"},
          {"flag_audio", "1"},
          {"flag_close", "0"},
          {"flag_skip", "1"},
          {"flag_video", "0"},
          {"quality", "bad"},
          {"user_id", "42"}}},
        {VideochatAPI::updateFeedbackConfig(false),
         "/videochat/update_feedback_config",
         {{"client", "talvik"}, {"value", "0"}}},
    };
    for (const Case &c : cases) {
        // Drops the previous case's request, so that the first one found below belongs to this
        // case.
        server.clearRequests();
        // Only the outgoing request is looked at, so one response type serves every row.
        testRequests().request<VideochatEndResponse>(VideochatAPIConsumer().videochatApiProvider(), c.target);
        ASSERT_TRUE(server.waitForRequests(1)) << c.path.toStdString();
        const TestServer::Request sent = server.requests().first();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sorted(sent.form), c.form) << c.path.toStdString();
        EXPECT_EQ(sent.header("x-auth-session"), "session-abc");
    }

    // A call made on a session keeps it: an end made as logout begins still carries the session once it is sent.
    const VideochatAPI endOnTheWayOut = VideochatAPI::end("C1", VideochatEndReason::hangup);
    // Has to come after the target above is built and before it is sent; emptied any earlier,
    // there would be no session for the target to keep.
    APIEnvironment::setSessionTokenSource([] { return std::optional<QString>(); });
    server.clearRequests();
    testRequests().request<VideochatEndResponse>(VideochatAPIConsumer().videochatApiProvider(), endOnTheWayOut);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().first().header("x-auth-session"), "session-abc");

    // No session stored: no token goes out.
    server.clearRequests();
    // This target is built after the source was emptied, so it has no session to keep and the
    // header reads as empty.
    testRequests().request<VideochatEndResponse>(VideochatAPIConsumer().videochatApiProvider(),
                                                 VideochatAPI::status("C1"));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().first().header("x-auth-session"), "");
}

// Strict where the server's word decides what the app does, lenient only for the initiate reply.
TEST(VideochatDecoding, RepliesAndIdentities)
{
    // Each row decodes a different type, so it carries a function to run rather than the text
    // alone.
    struct Case {
        const char *name;
        std::function<bool()> decodes;
        bool expected;
    };
    // Near misses sit beside the accepted forms. "chatId" is read like "chat_id" but "chatID" is
    // not, and a 1 does not pass for true. A null end reason counts as none, while an unknown one
    // fails the whole status. An empty initiate reply decodes, yet a target_user without an id
    // does not, so lenient covers absent fields and not malformed ones. The connect reply must
    // name the callee "user", and keys the app does not know are ignored.
    const QList<Case> cases = {
        {"identity, all six",
         [] {
             return decodes<Videochat>(R"({"chat_id":"C","opentok_key":"k","opentok_token":"t",
            "opentok_session":"s","chat_archiving":false,"chat_exportable":true})");
         },
         true},
        {"identity, chatId spelling",
         [] {
             return decodes<Videochat>(R"({"chatId":"C","opentok_key":"k",
            "opentok_token":"t","opentok_session":"s","chat_archiving":false,"chat_exportable":true})");
         },
         true},
        {"identity, chatID spelling",
         [] {
             return decodes<Videochat>(R"({"chatID":"C","opentok_key":"k",
            "opentok_token":"t","opentok_session":"s","chat_archiving":false,"chat_exportable":true})");
         },
         false},
        {"identity without exportable",
         [] {
             return decodes<Videochat>(R"({"chat_id":"C","opentok_key":"k",
            "opentok_token":"t","opentok_session":"s","chat_archiving":false})");
         },
         false},
        {"identity, flag as 1",
         [] {
             return decodes<Videochat>(R"({"chat_id":"C","opentok_key":"k",
            "opentok_token":"t","opentok_session":"s","chat_archiving":1,"chat_exportable":true})");
         },
         false},
        {"status ringing, no reason",
         [] { return decodes<VideochatStatusResponse>(R"({"result":1000,"status":"ringing"})"); }, true},
        {"status with null reason",
         [] { return decodes<VideochatStatusResponse>(R"({"status":"declined","end_reason":null})"); }, true},
        {"status, unknown reason",
         [] { return decodes<VideochatStatusResponse>(R"({"status":"declined","end_reason":"gone"})"); }, false},
        {"status, unknown state", [] { return decodes<VideochatStatusResponse>(R"({"status":"paused"})"); }, false},
        {"status missing", [] { return decodes<VideochatStatusResponse>(R"({"end_reason":"busy"})"); }, false},
        {"initiate, empty", [] { return decodes<VideochatInitiateResponse>("{}"); }, true},
        {"initiate, bad user", [] { return decodes<VideochatInitiateResponse>(R"({"target_user":{"name":"x"}})"); },
         false},
        {"connect, complete",
         [] {
             return decodes<VideochatConnectResponse>(R"({"user":{"id":2},"calling_user":{"id":1},
            "session":"s","chat_id":"C","chat_status":"ringing","chat_archiving":false,"chat_exportable":false,
            "opentok_key":"k","opentok_session":"s","opentok_token":"t"})");
         },
         true},
        {"connect without session",
         [] {
             return decodes<VideochatConnectResponse>(R"({"user":{"id":2},"calling_user":{"id":1},
            "chat_id":"C","chat_status":"ringing","chat_archiving":false,"chat_exportable":false,
            "opentok_key":"k","opentok_session":"s","opentok_token":"t"})");
         },
         false},
        {"connect, callee under target_user",
         [] {
             return decodes<VideochatConnectResponse>(R"({"target_user":{"id":2},
            "calling_user":{"id":1},"session":"s","chat_id":"C","chat_status":"ringing","chat_archiving":false,
            "chat_exportable":false,"opentok_key":"k","opentok_session":"s","opentok_token":"t"})");
         },
         false},
        {"answer, extra keys", [] { return decodes<VideochatAnswerResponse>(R"({"result":1000,"x":[1]})"); }, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.decodes(), c.expected) << c.name;

    // Has an id and one flag but no OpenTok values, to show what videochat() puts in place of the
    // missing ones.
    const auto initiate = JSONDecoder::apiDecoder().decode<VideochatInitiateResponse>(
        QByteArray(R"({"chat_id":"C7","chat_archiving":true})"));
    ASSERT_TRUE(initiate);
    const Videochat fromInitiate = initiate.value().videochat();
    EXPECT_EQ(fromInitiate.chatID, "C7");
    // Missing texts become empty strings, so an identity made from an initiate reply can exist
    // without usable OpenTok values. Code that needs them cannot take their presence for granted.
    EXPECT_TRUE(fromInitiate.opentokKey.isEmpty() && fromInitiate.opentokToken.isEmpty()
                && fromInitiate.opentokSession.isEmpty());
    EXPECT_TRUE(fromInitiate.chatArchiving);
    // The flag was not in the reply and falls back to false.
    EXPECT_FALSE(fromInitiate.chatExportable);
    const auto status = JSONDecoder::apiDecoder().decode<VideochatStatusResponse>(
        QByteArray(R"({"status":"declined","end_reason":"busy"})"));
    // Checks the decoded values themselves; the table above shows only that such a reply is
    // accepted.
    ASSERT_TRUE(status);
    EXPECT_EQ(status.value().status, VideochatStatus::declined);
    EXPECT_EQ(status.value().endReason, VideochatEndReason::busy);
}

// Push data: the identity needs all six keys; the decliner decides whether a declined push is used at all.
TEST(VideochatDecoding, PushData)
{
    // A push without any data gives no identity.
    EXPECT_FALSE(Videochat::fromPushData(std::nullopt));
    // Five of the six keys are there and only chat_exportable is missing, which is enough to
    // refuse it.
    EXPECT_FALSE(Videochat::fromPushData(object(R"({"chat_id":"C","opentok_key":"k","opentok_token":"t",
        "opentok_session":"s","chat_archiving":false})")));
    // The same data completed, with the caller added; the extra key does no harm.
    const auto identity = Videochat::fromPushData(object(R"({"chat_id":"C","opentok_key":"k","opentok_token":"t",
        "opentok_session":"s","chat_archiving":true,"chat_exportable":false,"chat_from":{"id":1}})"));
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->chatID, "C");
    EXPECT_TRUE(identity->chatArchiving);

    // The id and the reason are both good, but nobody is named as declining, so the push is
    // refused.
    EXPECT_FALSE(VideochatDeclinedData::fromPushData(object(R"({"chat_id":"C","end_reason":"busy"})")));
    // An unknown reason is dropped and the rest kept. This is looser than the status reply, where
    // an unknown reason fails the decoding.
    const auto odd = VideochatDeclinedData::fromPushData(
        object(R"({"chat_declined_by":{"id":1},"chat_id":"C","end_reason":"went fishing"})"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->declinedByUser->id(), 1);
    EXPECT_EQ(odd->chatID, "C");
    EXPECT_FALSE(odd->reason);
    // The id is a number where text is expected, so it alone is left empty; the decliner and the
    // reason still come through.
    const auto busy =
        VideochatDeclinedData::fromPushData(object(R"({"chat_declined_by":{"id":1},"end_reason":"busy","chat_id":5})"));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->reason, VideochatEndReason::busy);
    EXPECT_FALSE(busy->chatID);
}

// The vocabularies: exact texts only.
TEST(VideochatDecoding, Vocabularies)
{
    EXPECT_EQ(fromRawValue<VideochatUpdateExportStatus>("approved"), VideochatUpdateExportStatus::approved);
    EXPECT_EQ(fromRawValue<VideochatUpdateExportStatus>("denied"), VideochatUpdateExportStatus::denied);
    // One text differs only in case, one is no member of the set and one is empty; none may fall
    // back to a default.
    for (const char *text : {"Approved", "pending", ""})
        EXPECT_FALSE(fromRawValue<VideochatUpdateExportStatus>(text)) << text;
    EXPECT_EQ(fromRawValue<ArchiveStatus>("started"), ArchiveStatus::started);
    EXPECT_FALSE(fromRawValue<ArchiveStatus>("stopped"));
    // Sends each reason to its text and back, so a text that differed between the two directions
    // would show here.
    for (const VideochatEndReason r :
         {VideochatEndReason::busy, VideochatEndReason::decline, VideochatEndReason::cancel, VideochatEndReason::hangup,
          VideochatEndReason::timeout})
        EXPECT_EQ(fromRawValue<VideochatEndReason>(rawValue(r)), r);
    EXPECT_EQ(rawValue(VideochatAudioMode::audioonly), "audioonly");
}

// What each failure shows: banner texts by type and code; the log-only types show nothing.
TEST(VideochatErrors, BannersByTypeAndCode)
{
    // The error is built and handled inside the function, so nothing is shown until the loop calls
    // it. An empty banner means that none is expected.
    struct Case {
        std::function<void()> handle;
        QString banner;
    };
    const QString noLongerActive = "Call no longer active";
    const QString unable = "Unable to answer call";
    const QString initiate =
        "There was an error initiating the call. Please try again later or call support for assistance.";
    // For connecting, 3605 has a text of its own while 3601, 3609 and 3999 share the general one.
    // The initiate and recording errors show one text whatever the code, even for a code such as
    // 7.
    const QList<Case> cases = {
        {[] { VideochatConnectError(3605).handle(); }, noLongerActive},
        {[] { VideochatConnectError(3601).handle(); }, unable},
        {[] { VideochatConnectError(3609).handle(); }, unable},
        {[] { VideochatConnectError(3999).handle(); }, unable},
        {[] { VideochatInitiateError(2402).handle(); }, initiate},
        {[] { VideochatInitiateError(7).handle(); }, initiate},
        {[] { VideochatArchiveStartError(2509).handle(); }, "Error starting recording"},
        {[] { VideochatArchiveStartError(9999).handle(); }, "Error starting recording"},
        {[] { VideochatAnswerError(2508).handle(); }, unable},
        {[] { VideochatEndError(2851).handle(); }, {}},
        {[] { VideochatResponseError(3706).handle(); }, {}},
        {[] { VideochatUpdateExportError(3509).handle(); }, {}},
        {[] { VideochatStatusError(2904).handle(); }, {}},
    };
    for (const Case &c : cases) {
        // Clears what the previous case raised, so that the texts read below come from this one
        // alone.
        TestBanners::drop();
        c.handle();
        // Compares the whole list, so a second banner fails the case as surely as a wrong or
        // missing one.
        EXPECT_EQ(TestBanners::texts(), c.banner.isEmpty() ? QStringList() : QStringList{c.banner});
    }
    // Leaves no banner behind for whichever test runs next.
    TestBanners::drop();
    // An error built from the bare number equals the named one, so code may compare against the
    // name.
    EXPECT_TRUE(VideochatConnectError(3604) == VideochatConnectError::videochatNotValid());
    // Errors of different types are unequal even when their names match, so the type has to be
    // right as well.
    EXPECT_FALSE(VideochatConnectError::videochatNotValid() == VideochatResponseError::videochatNotValid());
}
