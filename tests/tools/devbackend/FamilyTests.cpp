// Requests and replies per family against a freshly seeded backend: what the app sends, what it gets back, and the
// state that stays behind.
#include "Core/API/Context/APIDeviceContext.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Model/User.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Shared/EnvConfig.h"
#include "Talvik/Model/Comment.h"
#include "Talvik/Model/Post.h"
#include "Talvik/Response/Account/AccountStatusResponse.h"
#include "Talvik/Response/Device/DeviceRegisterResponse.h"
#include "tests/tools/devbackend/BackendFixture.h"

#include <QJsonDocument>
#include <QTimeZone>

using namespace DevBackend::Demo;

namespace {

// Adds a device token for requests made before anyone is signed in, and two feed readers. The
// readers use the fixture's session, so they show the feed as that relative sees it, without
// hidden or deleted posts.
class Family : public BackendFixture {
protected:
    // The token is built by the app's own code from the app's own label and constant, so the
    // backend's check is tried against what the app really sends. Only the identifier varies
    // between callers; it may be empty, and the nonce is fixed.
    static QString deviceToken(const QString &identifier = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"))
    {
        APIDeviceContext::TokenInputs inputs;
        // This is the system's time, read at each call. A clock pinned through
        // DateFormatEnvironment does not change it.
        inputs.seconds = QDateTime::currentSecsSinceEpoch();
        inputs.identifier = identifier;
        inputs.nonce = QStringLiteral("abcdefghijABCDEFGHIJ0123456789xy");
        inputs.label = EnvConfig::deviceSessionLabel();
        inputs.constant = EnvConfig::deviceSessionConstant();
        return APIDeviceContext::buildToken(inputs);
    }

    // Takes the first post of the reply, and the feed lists the newest first. An author with no
    // visible post gives 0, because a missing JSON value reads as an empty object and then as 0.
    // Call it before hiding or deleting, since the answer changes with the feed.
    qint64 firstPostOf(qint64 author)
    {
        const E2EBackend::Reply reply =
            call(QStringLiteral("/feed/recent"), {{"limit", "50"}, {"author_id", QString::number(author)}});
        return reply.json.value("posts").toArray().first().toObject().value("id").toInteger();
    }

    // The limit of 100 is well above the number of posts these tests expect, so one reply holds
    // the whole feed and a missing id means that the post is gone from it.
    QList<qint64> feedIds()
    {
        QList<qint64> ids;
        for (const QJsonValue &post :
             call(QStringLiteral("/feed/recent"), {{"limit", "100"}}).json.value("posts").toArray())
            ids.append(post.toObject().value("id").toInteger());
        return ids;
    }
};

} // namespace

// One login token goes through every case of the table, then a second one is fetched through the
// mailed link. Together they show that a refused attempt leaves a link usable and a successful one
// uses it up.
TEST_F(Family, DeviceTokensAreCheckedAndALoginLinkSignsInOnce)
{
    const QString link = backend.loginLink();
    ASSERT_TRUE(link.startsWith(QStringLiteral("lorvane://autoauth/login?token="))) << qPrintable(link);
    // Cuts after the first equals sign only, so a token that contains one itself stays whole.
    const QString token = link.mid(link.indexOf(QLatin1Char('=')) + 1);

    // Changes the last character and keeps the length: a 0 becomes 1, anything else becomes 0. The
    // result therefore differs from the real token whatever that ends in.
    QString forged = deviceToken();
    forged[forged.size() - 1] = forged.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    struct Case {
        const char *name;
        QString header;
        QString client;
        int result;
    };
    // The order matters, as all cases share one token. The first three are refused and must not
    // use it up, the fourth signs in with it, and only then can the fifth meet a spent link. A
    // case added after the fourth would get 2202 unless it fails an earlier check.
    const QList<Case> cases = {
        {"forged proof", forged, "talvik", 1002},
        {"login session instead of a device token", session, "talvik", 1002},
        {"other client", deviceToken(), "porvath", 2209},
        {"device token without an identifier", deviceToken(QString()), "talvik", 1000},
        {"the same link again", deviceToken(), "talvik", 2202},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const E2EBackend::Reply reply =
            backend.post(QStringLiteral("/session/from_token"), {{"client", c.client}, {"token", token}}, c.header);
        EXPECT_EQ(reply.result(), c.result);
        // Only the accepted case has a user to decode. The refusals are judged by their result
        // code alone.
        if (c.result == 1000) {
            const auto login = decode<SessionFromTokenResponse>(reply.json);
            ASSERT_TRUE(login) << qPrintable(login.error().debugDescription);
            EXPECT_EQ(login.value().user->id(), relativeId);
        }
    }

    // The mailed link of the e-mail login flow lands in the outbox and signs in the same way.
    const QString device = deviceToken();
    // Nobody is signed in at this point of the login flow, so the device token stands where a
    // session would.
    const E2EBackend::Reply status =
        backend.post(QStringLiteral("/account/status"), {{"email", "jonas@family.example"}}, device);
    const auto known = decode<AccountStatusResponse>(status.json);
    ASSERT_TRUE(known) << qPrintable(known.error().debugDescription);
    EXPECT_TRUE(known.value().registered);
    EXPECT_FALSE(known.value().invited);
    EXPECT_TRUE(known.value().linkOnly);
    // An address with an open invite but no account gives the opposite pair of flags: invited, not
    // registered.
    const auto invited = decode<AccountStatusResponse>(
        backend.post(QStringLiteral("/account/status"), {{"email", "ola@family.example"}}, device).json);
    ASSERT_TRUE(invited);
    EXPECT_FALSE(invited.value().registered);
    EXPECT_TRUE(invited.value().invited);
    // An address without an account is refused, and the outbox count below shows that no mail was
    // made for it.
    EXPECT_EQ(
        backend.post(QStringLiteral("/account/send_auth_link"), {{"email", "nobody@family.example"}}, device).result(),
        6204);
    ASSERT_EQ(
        backend.post(QStringLiteral("/account/send_auth_link"), {{"email", "jonas@family.example"}}, device).result(),
        1000);
    const QJsonArray outbox = backend.stored(QStringLiteral("outbox"));
    // Exactly one mail is expected. The link from loginLink() at the top does not pass through the
    // outbox, and neither did the refused request.
    ASSERT_EQ(outbox.size(), 1);
    const QString mailed = outbox.first().toObject().value("token").toString();
    // The device token has already served three requests and works again here. Unlike a login
    // link, it is not used up.
    const E2EBackend::Reply jonas =
        backend.post(QStringLiteral("/session/from_token"), {{"client", "talvik"}, {"token", mailed}}, device);
    EXPECT_EQ(jonas.json.value("user").toObject().value("id").toInteger(), secondRelativeId);
}

// Registers the same device before and after the plan is paused and compares the two replies, then
// updates it. The first registration has to come before setPlanPaused, because it expects no
// paused plan.
TEST_F(Family, DeviceRegistrationReportsSettingsAndThePausedPlan)
{
    // This registration is sent with the login session and the later one with a device token; the
    // route takes both.
    const E2EBackend::Reply plain = backend.post(
        QStringLiteral("/device/register"),
        {{"client", "talvik"}, {"identifier", "DEV-1"}, {"version", "localbuild"}, {"locale", "en_US"}}, session);
    ASSERT_EQ(plain.result(), 1000);
    const auto registered = decode<DeviceRegisterResponse>(plain.json);
    ASSERT_TRUE(registered) << qPrintable(registered.error().debugDescription);
    EXPECT_EQ(registered.value().env, QStringLiteral("tpqa")) << "no auto-auth page in the browser";
    EXPECT_EQ(registered.value().minVersion, 0);
    EXPECT_FALSE(registered.value().pausedPlan.has_value());
    // Settings are read only when every one is text.
    EXPECT_EQ(registered.value().config.value(QStringLiteral("game-center-enable")), QStringLiteral("1"));
    // The base URL points back to this test's own backend, whose port is only known at run time,
    // so it is compared with origin() and not with a fixed text.
    EXPECT_EQ(registered.value().config.value(QStringLiteral("pimbrel-base-url")), backend.origin());

    backend.setPlanPaused(true, QStringLiteral("retail"));
    const E2EBackend::Reply paused = backend.post(QStringLiteral("/device/register"),
                                                  {{"client", "talvik"}, {"identifier", "DEV-1"}}, deviceToken());
    // The pause shows in two places of the same reply: the plan's name in a field of its own and a
    // flag among the settings, which is text like the others.
    const auto pausedReply = decode<DeviceRegisterResponse>(paused.json);
    ASSERT_TRUE(pausedReply);
    EXPECT_EQ(pausedReply.value().pausedPlan, QStringLiteral("retail"));
    EXPECT_EQ(pausedReply.value().config.value(QStringLiteral("service-paused")), QStringLiteral("1"));

    // DEV-2 was never registered. An update does not create a device, it only changes one that
    // exists.
    EXPECT_EQ(backend.post(QStringLiteral("/device/update"), {{"client", "talvik"}, {"identifier", "DEV-2"}}, session)
                  .result(),
              2351);
    EXPECT_EQ(backend
                  .post(QStringLiteral("/device/update"),
                        {{"client", "talvik"}, {"identifier", "DEV-1"}, {"push_apn", "00aa11bb"}}, session)
                  .result(),
              1000);
    // The first stored device is DEV-1, from the registration at the top. The refused update of
    // DEV-2 must not have touched the row.
    EXPECT_EQ(backend.stored(QStringLiteral("devices")).first().toObject().value("push_apn").toString(),
              QStringLiteral("00aa11bb"));
}

// Runs the refusals first and the two changes last, then looks at the outcome through three pairs
// of eyes: the relative's feed, the tablet user's view, and the notices stored for a post's
// author.
TEST_F(Family, FeedActionsChangeWhatTheRelativeSees)
{
    // Both ids are read before the table runs. Afterwards one post is hidden and the other
    // deleted, and firstPostOf would return different ones.
    const qint64 own = firstPostOf(relativeId);
    const qint64 others = firstPostOf(secondRelativeId);
    struct Case {
        const char *path;
        E2EBackend::Form form;
        int result;
    };
    // The hide and the delete that succeed stand at the end because earlier cases still need those
    // posts. Deleting tells an unknown post (7433) from someone else's (7435). The comment routes
    // answer 7801 both for an id that is no number and for one that does not exist. The case with
    // unknown media uses the relative's own post, so only the media can be at fault.
    const QList<Case> cases = {
        {"/feed/hide", {{"post_id", "424242"}}, 7403},
        {"/feed/delete", {{"post_id", "424242"}}, 7433},
        {"/feed/delete", {{"post_id", QString::number(others)}}, 7435},
        {"/feed/viewed", {{"post_id", "424242"}, {"timestamp", "2026-01-02T03:04:05.006000"}}, 7503},
        {"/feed/viewed", {{"post_id", QString::number(others)}, {"timestamp", "2026-01-02T03:04:05.006000"}}, 1000},
        {"/feed/comments", {{"post_id", "abc"}}, 7801},
        {"/feed/submit_comment", {{"post_id", "424242"}, {"text", "hi"}}, 7801},
        {"/feed/submit_comment", {{"post_id", QString::number(own)}, {"text", "hi"}, {"media_id", "424242"}}, 7804},
        {"/feed/recent", {{"limit", "20"}, {"before", "last tuesday"}}, 1010},
        {"/feed/hide", {{"post_id", QString::number(others)}}, 1000},
        {"/feed/delete", {{"post_id", QString::number(own)}}, 1000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call(QString::fromLatin1(c.path), c.form).result(), c.result) << c.path;

    const QList<qint64> left = feedIds();
    // Two posts have left the feed, one hidden and one deleted, so 43 remaining means that the
    // relative saw 45 before.
    EXPECT_EQ(left.size(), 43);
    EXPECT_FALSE(left.contains(own));
    EXPECT_FALSE(left.contains(others));
    // A deleted post cannot be reached by its id either, so it is not merely left out of the list.
    EXPECT_EQ(call(QStringLiteral("/feed/item"), {{"post_id", QString::number(own)}}).result(), 7301);
    // Hiding is the relative's own view; the tablet user still sees the post.
    const QString ingrid = backend.server().mintSession(tabletUserId);
    EXPECT_EQ(backend.post(QStringLiteral("/feed/item"), {{"post_id", QString::number(others)}}, ingrid).result(),
              1000);

    // A comment comes back for the app to show at once, and is the newest of the post's comments.
    const qint64 elsas = firstPostOf(thirdRelativeId);
    // The ampersand separates fields in a form body, so it has to be encoded on the way out, and
    // it has to come back as a plain character, not as a markup entity.
    const E2EBackend::Reply added =
        call(QStringLiteral("/feed/submit_comment"), {{"post_id", QString::number(elsas)}, {"text", "Lovely & sunny"}});
    const auto comment = decode<Comment>(added.json.value(QStringLiteral("comment")));
    ASSERT_TRUE(comment) << qPrintable(comment.error().debugDescription);
    EXPECT_EQ(comment.value().text, QStringLiteral("Lovely & sunny"));
    EXPECT_EQ(comment.value().authorID, relativeId);
    // The post is read as the tablet user, which also shows that the comment is there for others
    // and not just in the reply to its writer.
    const E2EBackend::Reply item =
        backend.post(QStringLiteral("/feed/item"), {{"limit", "10"}, {"post_id", QString::number(elsas)}}, ingrid);
    const auto post = decode<Post>(item.json.value(QStringLiteral("post")));
    ASSERT_TRUE(post);
    EXPECT_EQ(post.value().comments.first().id, comment.value().id) << "comments come newest first";
    // The post's author hears of it.
    bool authorTold = false;
    // Both conditions must hold for the same notice, since && binds tighter than |=. One match
    // sets the flag, and later notices cannot clear it.
    for (const QJsonValue &notice : backend.stored(QStringLiteral("notifications")))
        authorTold |= notice.toObject().value("user_id").toInteger() == thirdRelativeId
                      && notice.toObject().value("subject").toString() == QLatin1String("notify__feed_comment_mypost");
    EXPECT_TRUE(authorTold);
}

// The backend reads the app's clock: a test that pins and advances it sees the backend's stamps follow.
TEST_F(Family, TheBackendStampsWhatItMakesWithTheAppsClock)
{
    using Platform::DateFormatEnvironment;
    // The 250 milliseconds are deliberate in the comparison below: a stamp cut to whole seconds
    // would not equal the pinned time.
    const QDateTime pinned(QDate(2031, 5, 6), QTime(7, 8, 9, 250), QTimeZone::utc());
    DateFormatEnvironment::setNow(pinned);
    const qint64 post = firstPostOf(thirdRelativeId);
    // Posts and decodes in one step, so that the two comments differ only in the clock at the time
    // of the call.
    const auto comment = [&] {
        const E2EBackend::Reply added =
            call(QStringLiteral("/feed/submit_comment"), {{"post_id", QString::number(post)}, {"text", "Tea?"}});
        return decode<Comment>(added.json.value(QStringLiteral("comment")));
    };
    const auto first = comment();
    DateFormatEnvironment::advance(std::chrono::hours(26));
    const auto second = comment();
    // The clock is released before the first ASSERT. A failed ASSERT leaves the test at once, and
    // this fixture has no TearDown that would release it for the next test.
    DateFormatEnvironment::setNow(std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.value().posted, pinned);
    // 26 hours are 93600 seconds, so the second stamp is 7 May 2031, 09:08:09.250. Crossing
    // midnight checks that the date moves along with the time.
    EXPECT_EQ(second.value().posted, pinned.addSecs(26 * 3600));
}

// Follows media from the upload location through the upload to its two uses, in a post and as a
// profile picture. Each use is also tried with media that is someone else's, unknown or of the
// wrong kind.
TEST_F(Family, SubmittedPostsNeedTheUploadersMediaAndRefuseWithAStatus)
{
    const E2EBackend::Reply initiated = call(QStringLiteral("/media/upload_initiate"));
    const QString location = initiated.json.value("location").toString();
    ASSERT_TRUE(location.startsWith(backend.origin() + QStringLiteral("/media/upload/"))) << qPrintable(location);
    EXPECT_NE(call(QStringLiteral("/media/upload_initiate")).json.value("location").toString(), location)
        << "one location per upload";

    // Writes the multipart body by hand, with the session as its first part because postRaw is
    // given none. Each part opens with two hyphens and the boundary, a blank line ends its
    // headers, and the last boundary has two more hyphens behind it. The location is a full
    // address, of which only the path is passed on. It returns the media's id, or 0 when the reply
    // has none, and uses EXPECT because ASSERT cannot leave a function that returns a value.
    const auto upload = [&](const QString &to, const QByteArray &contentType) {
        const QByteArray boundary = "Boundary-1234";
        const QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"session\"\r\n\r\n"
                                + session.toUtf8() + "\r\n--" + boundary
                                + "\r\nContent-Disposition: form-data; name=\"data\"; filename=\"a\"\r\nContent-Type: "
                                + contentType + "\r\n\r\nBYTES\r\n--" + boundary + "--\r\n";
        const E2EBackend::Reply reply =
            backend.postRaw(QUrl(to).path(), body, "multipart/form-data; boundary=\"" + boundary + "\"");
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return reply.json.value("media").toObject().value("id").toInteger();
    };
    const qint64 mediaId = upload(location, "image/jpeg");
    // The cases below put this id into their JSON, so there is no point in going on with 0.
    ASSERT_GT(mediaId, 0);

    // The background submit reads only the status and whether the body is JSON.
    struct Case {
        // Here the expected number is the HTTP status, not the result code inside the body as in
        // the other tables.
        const char *name;
        QString visibility;
        QString posts;
        int status;
    };
    // Only the last case is accepted, which makes its post the newest one for the check below. The
    // unknown visibility is tried with the relative's own media, so nothing but the visibility can
    // be wrong. Another person's media gives 403, while input that cannot be used gives 400.
    const QList<Case> cases = {
        {"someone else's media", "contacts", R"([{"media_id":1,"text":""}])", 403},
        {"unknown media", "contacts", R"([{"media_id":99999,"text":""}])", 400},
        {"not a list", "contacts", R"({"media_id":5})", 400},
        {"unknown visibility", "everyone", QStringLiteral(R"([{"media_id":%1,"text":""}])").arg(mediaId), 400},
        {"own media", "contacts", QStringLiteral(R"([{"media_id":%1,"text":"From the app"}])").arg(mediaId), 200},
    };
    for (const Case &c : cases) {
        const E2EBackend::Reply reply =
            call(QStringLiteral("/feed/submit_posts"), {{"visibility", c.visibility}, {"posts", c.posts}});
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_FALSE(reply.json.isEmpty()) << c.name;
    }
    // With a limit of 1 the feed returns its newest post, so this finds the submitted one without
    // knowing its id.
    const auto newest = decode<QList<Post>>(call(QStringLiteral("/feed/recent"), {{"limit", "1"}}).json.value("posts"));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest.value().first().media.id, mediaId);
    EXPECT_EQ(newest.value().first().summary, QStringLiteral("From the app"));

    // Its picture becomes a profile picture; a voice recording cannot.
    const E2EBackend::Reply picture =
        call(QStringLiteral("/user/set_picture"), {{"media_id", QString::number(mediaId)}});
    EXPECT_EQ(picture.result(), 1000);
    // The key is compared with the one the change returned, so the profile must show this very
    // picture and not just any.
    EXPECT_EQ(call(QStringLiteral("/user/profile_with_weather")).json.value("user").toObject().value("media_key"),
              picture.json.value("media_key"));
    EXPECT_EQ(call(QStringLiteral("/user/set_picture"), {{"media_id", "1"}}).result(), 6703) << "someone else's";
    // Both uploads carry the same few bytes and differ only in their declared content type. The
    // kind of media is therefore taken from that header, and the recording is refused although it
    // belongs to the relative.
    const qint64 voice =
        upload(call(QStringLiteral("/media/upload_initiate")).json.value("location").toString(), "audio/mp3");
    EXPECT_EQ(call(QStringLiteral("/user/set_picture"), {{"media_id", QString::number(voice)}}).result(), 6705);
}

// The steps build on each other: the full list gives the ids, tags and times for the later
// requests, and dismissing comes after every check that needs a notification in the list.
TEST_F(Family, NotificationsListPageOpenAndDismiss)
{
    // The limit must stay above the number of seeded notifications. The paging sum below takes
    // this reply for the complete list.
    const E2EBackend::Reply first = call(QStringLiteral("/notification/list"), {{"limit", "100"}, {"before", ""}});
    ASSERT_EQ(first.result(), 1000);
    const QJsonArray all = first.json.value("notifications").toArray();
    QStringList subjects;
    for (const QJsonValue &n : all) {
        const QJsonObject entry = n.toObject();
        subjects << entry.value("subject").toString();
        EXPECT_TRUE(entry.value("is_opened").isBool());
        // `data` travels as JSON text whose nested users carry the plain decoder's keys.
        const QJsonObject data = QJsonDocument::fromJson(entry.value("data").toString().toUtf8()).object();
        // Only some kinds carry a post, and the others skip the key check. The author's key is
        // spelled mediaKey here, while ordinary replies, such as the profile, spell it media_key.
        if (data.contains(QStringLiteral("post"))) {
            const QJsonObject author = data.value("post").toObject().value("author").toObject();
            EXPECT_TRUE(author.contains(QStringLiteral("mediaKey"))) << qPrintable(entry.value("subject").toString());
            EXPECT_FALSE(author.contains(QStringLiteral("media_key")));
        }
    }
    // Asks for at least one notification of each kind; their order and number are left open.
    for (const char *kind :
         {"notify__feed_comment_mypost", "notify__feed_comment_sibling", "notify__feed_comment_bygrandma",
          "notify__feed_post_added", "notify__feed_post_bygrandma", "notify__contacts_birthdays",
          "notify__contacts_new_invite", "notify__tidewell_update", "notify__ot_marketing"})
        EXPECT_TRUE(subjects.contains(QLatin1String(kind))) << kind;
    const qint64 unread = first.json.value("count_unread").toInteger();
    // The search for an unopened notification further down needs one to exist.
    ASSERT_GT(unread, 0);

    // Paging: entries strictly before the last one listed, until an empty page.
    const QString lastCreated = all[2].toObject().value("created").toString().left(26);
    const E2EBackend::Reply older =
        call(QStringLiteral("/notification/list"), {{"limit", "100"}, {"before", lastCreated}});
    EXPECT_EQ(older.json.value("notifications").toArray().size(), all.size() - 3);
    // Nothing is older than the last entry, and the bound itself is excluded, so this page is
    // empty. That is how a reader knows it has reached the end.
    const QString oldest = all.last().toObject().value("created").toString().left(26);
    EXPECT_TRUE(call(QStringLiteral("/notification/list"), {{"before", oldest}})
                    .json.value("notifications")
                    .toArray()
                    .isEmpty());

    // Opening an unread one lowers the count; the push item of a tag gives its data.
    QJsonObject unopened;
    // The loop does not stop at a match, so the last unopened entry of the list is kept, which is
    // the oldest one.
    for (const QJsonValue &n : all)
        if (!n.toObject().value("is_opened").toBool())
            unopened = n.toObject();
    call(QStringLiteral("/notification/opened"), {{"notify_id", QString::number(unopened.value("id").toInteger())},
                                                  {"timestamp", "2026-01-02T03:04:05.006000"}});
    EXPECT_EQ(call(QStringLiteral("/notification/list")).json.value("count_unread").toInteger(), unread - 1);
    // An id that belongs to no notification is accepted without an error.
    EXPECT_EQ(call(QStringLiteral("/notification/opened"), {{"notify_id", "-1"}}).result(), 1000);
    const E2EBackend::Reply item = call(QStringLiteral("/push/item"), {{"tag", unopened.value("tag").toString()}});
    // Both sides are the same JSON text, so the strings are compared as they are, without parsing.
    EXPECT_EQ(item.json.value("data"), unopened.value("data"));
    EXPECT_EQ(call(QStringLiteral("/push/item"), {{"tag", "no-such-tag"}}).result(), 8101);

    call(QStringLiteral("/notification/dismiss_all"), {{"timestamp", "2026-01-02T03:04:05.006000"}});
    const E2EBackend::Reply none = call(QStringLiteral("/notification/list"));
    // Dismissing empties the list itself and with it the unread count; it does not merely mark the
    // entries as opened.
    EXPECT_TRUE(none.json.value("notifications").toArray().isEmpty());
    EXPECT_EQ(none.json.value("count_unread").toInteger(), 0);

    // Preferences: every key a JSON boolean; a change sticks; unknown keys are refused.
    EXPECT_EQ(
        call(QStringLiteral("/notification/set_preference"), {{"key", "push_oc__announcements"}, {"value", "false"}})
            .result(),
        1000);
    EXPECT_EQ(call(QStringLiteral("/notification/set_preference"), {{"key", "push_nope"}, {"value", "true"}}).result(),
              8015);
    const QJsonObject prefs = call(QStringLiteral("/notification/preferences")).json.value("prefs").toObject();
    // The count also shows that the refused key was not added. The untouched preference below
    // shows that setting one leaves the others alone.
    EXPECT_EQ(prefs.size(), 10);
    EXPECT_EQ(prefs.value("push_oc__announcements"), QJsonValue(false));
    EXPECT_EQ(prefs.value("push_rt__feed_post_added"), QJsonValue(true));
}

// Follows one invite through all its stages: refused input, sending, the mailed key, fetching,
// registering, and what the inviter is told afterwards. The key from the outbox ties the stages
// together.
TEST_F(Family, AnInviteTakesANewRelativeFromSendToSignUp)
{
    // The phone has a usable default, so a case that names only an address can fail on nothing but
    // that address.
    struct Case {
        const char *name;
        QString email;
        int result;
        QString phone = "+47 912 34 567";
    };
    // Each case has a single thing wrong. The last two use an address that would pass, so their
    // 3856 comes from the phone alone: "+47 12" has 4 digits, where the default, with 10, is
    // accepted.
    const QList<Case> refusals = {
        {"no address", "not-an-address", 3855},
        {"two at signs", "olav@@example", 3855},
        {"at sign in the domain", "olav@ex@ample.org", 3855},
        {"empty domain label", "olav@example..org", 3855},
        {"domain starts with a hyphen", "olav@-example.org", 3855},
        {"blank inside", "olav halvorsen@example.org", 3855},
        {"own address", QString::fromLatin1(relativeEmail), 3862},
        {"already family", "elsa@family.example", 3861},
        {"already invited", "ola@family.example", 3863},
        {"unreadable number", "nils@family.example", 3856, "call me"},
        {"too few digits", "nils@family.example", 3856, "+47 12"},
    };
    for (const Case &c : refusals)
        EXPECT_EQ(call(QStringLiteral("/invite/send"), {{"client", "talvik"},
                                                        {"email", c.email},
                                                        {"connect_mode", "all_contacts"},
                                                        {"firstname", "A"},
                                                        {"lastname", "B"},
                                                        {"phone", c.phone}})
                      .result(),
                  c.result)
            << c.name;
    // The inviter's device listens for what the sign-up tells the family.
    ASSERT_EQ(call(QStringLiteral("/device/register"), {{"client", "talvik"}, {"identifier", "DEV-A"}}).result(), 1000);
    // The push token set here is the one the listener below connects with. Without it the backend
    // could not match the inviter's pushes to that listener.
    ASSERT_EQ(
        call(QStringLiteral("/device/update"), {{"client", "talvik"}, {"identifier", "DEV-A"}, {"push_apn", "a1"}})
            .result(),
        1000);
    // Connected before the invite is sent, so it is listening well before the sign-up that it has
    // to report.
    E2EPushListener inviterDevice(backend.port(), QStringLiteral("a1"));
    ASSERT_TRUE(inviterDevice.isConnected());
    ASSERT_EQ(call(QStringLiteral("/invite/send"), {{"client", "talvik"},
                                                    {"email", "sofie@family.example"},
                                                    {"connect_mode", "all_contacts"},
                                                    {"firstname", "Sofie"},
                                                    {"lastname", "Lund"},
                                                    {"phone", "+47 912 34 567"}})
                  .result(),
              1000);
    for (const QJsonValue &invite : backend.stored(QStringLiteral("invites")))
        if (invite.toObject().value("email").toString() == QLatin1String("sofie@family.example")) {
            // The number is stored as typed, spaces included.
            EXPECT_EQ(invite.toObject().value("phone").toString(), QStringLiteral("+47 912 34 567"));
        }
    QString key;
    // Other mail may lie in the outbox, so the key is looked up by recipient. It stays empty when
    // no mail went to the new address, and the test stops there.
    for (const QJsonValue &mail : backend.stored(QStringLiteral("outbox")))
        if (mail.toObject().value("recipient").toString() == QLatin1String("sofie@family.example"))
            key = mail.toObject().value("token").toString();
    ASSERT_FALSE(key.isEmpty());

    const QString device = deviceToken();
    // The key alone is not enough; the address has to be the invited one. The refused attempt
    // leaves the invite open for the next request.
    EXPECT_EQ(
        backend.post(QStringLiteral("/invite/fetch"), {{"client", "talvik"}, {"key", key}, {"email", "x@y.z"}}, device)
            .result(),
        3832);
    // The inviter comes with the invite's own data, so the sign-up page can say who sent it before
    // anyone is signed in.
    const E2EBackend::Reply fetched =
        backend.post(QStringLiteral("/invite/fetch"),
                     {{"client", "talvik"}, {"key", key}, {"email", "sofie@family.example"}}, device);
    EXPECT_EQ(fetched.json.value("data").toObject().value("firstname").toString(), QStringLiteral("Sofie"));
    EXPECT_EQ(fetched.json.value("inviter").toObject().value("id").toInteger(), relativeId);

    // Month 13 and day 40 do not exist. The birthday must stay the last field, because the valid
    // form below replaces it by position.
    const E2EBackend::Form registration = {{"client", "talvik"},
                                           {"key", key},
                                           {"firstname", "Sofie"},
                                           {"lastname", "Lund"},
                                           {"gender", "female"},
                                           {"language", "en-US"},
                                           {"email", "sofie@family.example"},
                                           {"birthday", "1990-13-40"}};
    EXPECT_EQ(backend.post(QStringLiteral("/invite/register"), registration, device).result(), 3847);
    E2EBackend::Form valid = registration;
    // The same key is used again, so the refused birthday must not have spent the invite.
    valid.last() = {"birthday", "1990-04-05"};
    const E2EBackend::Reply registered = backend.post(QStringLiteral("/invite/register"), valid, device);
    ASSERT_EQ(registered.result(), 1000);
    // Signing up also signs in. The contacts below are read with the session from this reply, thus
    // as the new relative.
    const QString sofie = registered.json.value("session").toString();
    const auto contacts = decode<QList<std::shared_ptr<User>>>(
        backend.post(QStringLiteral("/user/contacts_with_weather"), {}, sofie).json.value("contacts"));
    ASSERT_TRUE(contacts);
    EXPECT_EQ(contacts.value().size(), 6) << "the new relative joins the whole family";
    // Pushes arrive on their own connection, apart from the replies, so the test waits for both
    // before it reads the list.
    ASSERT_TRUE(inviterDevice.waitForEvents(2));
    QStringList subjects;
    for (const E2EPushListener::Event &event : inviterDevice.events())
        subjects << event.payload.value("subject").toString();
    // The whole list is compared, so the order counts and a third push among the events would fail
    // the test.
    EXPECT_EQ(subjects, (QStringList{"invite_register_completed", "notify__contacts_new_invite"}));
    // The sign-up push names the new relative, and /push/item gives the same contents for its tag, as for any push.
    const QJsonObject completed = inviterDevice.events().first().payload;
    const QJsonObject invitee = completed.value("data").toObject().value("invitee").toObject();
    EXPECT_EQ(invitee.value("id").toInteger(), registered.json.value("user").toObject().value("id").toInteger());
    EXPECT_EQ(invitee.value("firstname").toString(), QStringLiteral("Sofie"));
    const E2EBackend::Reply item = call(QStringLiteral("/push/item"), {{"tag", completed.value("tag").toString()}});
    ASSERT_EQ(item.result(), 1000);
    // The push carries its data as an object and the item route carries it as JSON text, so the
    // text is parsed before the two are compared.
    EXPECT_EQ(QJsonDocument::fromJson(item.json.value("data").toString().toUtf8()).object(),
              completed.value("data").toObject());
    bool noticeStored = false;
    for (const QJsonValue &row : backend.stored(QStringLiteral("notifications"))) {
        const QJsonObject notice = row.toObject();
        // All three conditions have to meet in one row. The seeded notifications already include
        // this subject, so the new relative's name is what tells the new notice apart.
        if (notice.value("user_id").toInteger() == relativeId
            && notice.value("subject").toString() == QLatin1String("notify__contacts_new_invite")
            && notice.value("text").toString().contains(QLatin1String("Sofie")))
            noticeStored = true;
    }
    EXPECT_TRUE(noticeStored);
    // The form is the one that was just accepted, so only the spent invite can explain the
    // refusal.
    EXPECT_EQ(backend.post(QStringLiteral("/invite/register"), valid, device).result(), 3831)
        << "an invite is used once";
}

// The three reports are posted without a session, through the backend itself, because call() would
// add one. They can therefore be sent when nobody is signed in.
TEST_F(Family, ReportsAndReceiptsAreStoredForTestsWithoutASession)
{
    EXPECT_EQ(backend.post(QStringLiteral("/talvik/crash"), {{"uuid", "U-1"}, {"data", "stack"}}).result(), 1000);
    EXPECT_EQ(
        backend.post(QStringLiteral("/talvik/log"), {{"uuid", "U-2"}, {"tag", "Unable to create pimbrel session."}})
            .result(),
        1000);
    EXPECT_EQ(backend.post(QStringLiteral("/push_event"), {{"client", "talvik"}, {"event", "received"}, {"tag", "T"}})
                  .result(),
              1000);
    const QJsonArray reports = backend.stored(QStringLiteral("reports"));
    // The crash and the log share one store; the push receipt goes to another.
    ASSERT_EQ(reports.size(), 2);
    // The second report is the log, as the store keeps the order of arrival. Its form fields are
    // kept as JSON text and have to be parsed before the tag can be read.
    EXPECT_EQ(QJsonDocument::fromJson(reports[1].toObject().value("fields").toString().toUtf8()).object().value("tag"),
              QJsonValue(QStringLiteral("Unable to create pimbrel session.")));
    EXPECT_EQ(backend.stored(QStringLiteral("push_events")).size(), 1);

    // This last request goes through call() again and so carries the relative's session.
    const E2EBackend::Reply links = call(QStringLiteral("/link/list"));
    EXPECT_EQ(links.json.value("links").toArray().first().toObject().value("service").toString(),
              QStringLiteral("facebook"));
}
