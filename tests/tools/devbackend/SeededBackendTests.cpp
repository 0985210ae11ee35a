// The seeded backend as the app meets it: sessions, the feed's pages to their end, one post with its comments, and
// every rendition of a photo, a video and a voice comment as real media files. Replies are read with the app's own
// model types.
#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Model/User.h"
#include "Talvik/Model/Post.h"
#include "tests/tools/devbackend/BackendFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <sys/stat.h>

using DevBackend::Demo::relativeId;

namespace {

// Back to the form the client sends a cursor in: UTC, no zone, milliseconds padded to six digits.
QString requestCursor(const QString &replyDate)
{
    // Twenty-six characters are ten of date, the T, eight of time, the point and six fraction
    // digits, so whatever zone follows is cut off. A shorter string passes through unchanged.
    return replyDate.left(26);
}

// The empty subclass gives these tests a suite name of their own while the running backend, the
// session and the call helper come from the shared fixture.
class SeededBackend : public BackendFixture { };

} // namespace

TEST_F(SeededBackend, EverySessionBoundCallAnswersNotAuthorizedWithoutALiveSession)
{
    // This token was live until the call below. Asserting that the destroy succeeded makes the
    // later refusals a result of ending the session, not of a token that never worked.
    const QString ended = backend.session();
    ASSERT_EQ(backend.post(QStringLiteral("/session/destroy"), {}, ended).result(), 1000);

    // The list is kept by hand, so a new endpoint that needs a session is covered only once its
    // path is added here.
    const QStringList paths = {
        QStringLiteral("/session/check"),
        QStringLiteral("/session/destroy"),
        QStringLiteral("/session/create_for_client"),
        QStringLiteral("/user/profile_with_weather"),
        QStringLiteral("/user/contacts_with_weather"),
        QStringLiteral("/user/contact_remove"),
        QStringLiteral("/user/set_picture"),
        QStringLiteral("/user/set_profile"),
        QStringLiteral("/feed/recent"),
        QStringLiteral("/feed/item"),
        QStringLiteral("/feed/comments"),
        QStringLiteral("/feed/submit_comment"),
        QStringLiteral("/feed/hide"),
        QStringLiteral("/feed/delete"),
        QStringLiteral("/feed/viewed"),
        QStringLiteral("/feed/submit_posts"),
        QStringLiteral("/feed/submit_post"),
        QStringLiteral("/media/upload_initiate"),
        QStringLiteral("/notification/list"),
        QStringLiteral("/notification/opened"),
        QStringLiteral("/notification/dismissed"),
        QStringLiteral("/notification/dismiss_all"),
        QStringLiteral("/notification/preferences"),
        QStringLiteral("/notification/set_preference"),
        QStringLiteral("/push/item"),
        QStringLiteral("/invite/check"),
        QStringLiteral("/invite/claim"),
        QStringLiteral("/invite/reject"),
        QStringLiteral("/invite/send"),
        QStringLiteral("/link/list"),
    };
    // Three ways to have no live session: no token, one that was never issued, and one that was
    // issued and then ended. With 30 paths that makes 90 requests.
    const QStringList tokens = {QString(), QStringLiteral("s1_not-a-session"), ended};
    for (const QString &path : paths) {
        for (const QString &token : tokens) {
            // Every path gets the same small form, whatever fields it really needs. The expected
            // 1001 therefore also requires the session to be checked before the fields: an
            // endpoint that complained about a missing field first would fail here.
            const E2EBackend::Reply reply =
                backend.post(path, {{QStringLiteral("post_id"), QStringLiteral("1")}}, token);
            EXPECT_EQ(reply.result(), 1001) << qPrintable(path) << " with token '" << qPrintable(token) << "'";
        }
    }
    // The logged-out app reports app opens and device updates with an empty header; only a bad token is refused.
    EXPECT_EQ(backend.post(QStringLiteral("/track/app_open")).result(), 1000);
    // The same endpoint accepts an absent token and refuses an ended one, so it can't simply skip
    // the session check.
    EXPECT_EQ(backend.post(QStringLiteral("/track/app_open"), {}, ended).result(), 1001);
}

TEST_F(SeededBackend, PasswordLoginGivesASessionAndTheRelativeAsTheAppDecodesIt)
{
    struct Case {
        const char *name;
        E2EBackend::Form form;
        int result;
    };
    const QString email = QString::fromLatin1(DevBackend::Demo::relativeEmail);
    const QString password = QString::fromLatin1(DevBackend::Demo::relativePassword);
    // The refusals come in two kinds. Bad credentials give 2101, including an empty password for a
    // relative who has none, so a missing password must not match an empty one. Correct
    // credentials from another client give 2105, which shows that the client is judged separately.
    const QList<Case> cases = {
        {"right password", {{"client", "talvik"}, {"email", email}, {"password", password}}, 1000},
        {"address in other case", {{"client", "talvik"}, {"email", email.toUpper()}, {"password", password}}, 1000},
        {"wrong password", {{"client", "talvik"}, {"email", email}, {"password", "talvik-demo "}}, 2101},
        {"empty fields", {{"client", "talvik"}, {"email", ""}, {"password", ""}}, 2101},
        {"relative without a password",
         {{"client", "talvik"}, {"email", "jonas@family.example"}, {"password", ""}},
         2101},
        {"other client", {{"client", "porvath"}, {"email", email}, {"password", password}}, 2105},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const E2EBackend::Reply reply = backend.post(QStringLiteral("/session/from_password"), c.form);
        ASSERT_EQ(reply.result(), c.result);
        // A refused login has no session or user to decode, so the remaining checks apply to the
        // two accepted cases only.
        if (c.result != 1000)
            continue;
        const auto login = decode<SessionFromPasswordResponse>(reply.json);
        ASSERT_TRUE(login) << qPrintable(login.error().debugDescription);
        EXPECT_EQ(login.value().user->id(), relativeId);
        EXPECT_EQ(login.value().user->role(), UserRole::companion);
        // The token is used at once on a call that needs a session, since a well-formed reply
        // alone wouldn't show that the session is live.
        EXPECT_EQ(backend.post(QStringLiteral("/user/profile_with_weather"), {}, login.value().session).result(), 1000);
        // The games service gets a session of its own, which is no login session.
        const auto games = decode<SessionCreateForClientResponse>(
            backend.post(QStringLiteral("/session/create_for_client"), {{"client", "pimbrel"}}, login.value().session)
                .json);
        ASSERT_TRUE(games);
        // The token decoded fine, yet a login-bound call must answer 1001 to it, just as it does
        // to an unknown one.
        EXPECT_EQ(backend.post(QStringLiteral("/user/profile_with_weather"), {}, games.value().session).result(), 1001);
    }
}

TEST_F(SeededBackend, ProfileAndContactsDecodeWithTheTabletUserEditable)
{
    const E2EBackend::Reply profile = call(QStringLiteral("/user/profile_with_weather"));
    const auto me = decode<std::shared_ptr<User>>(profile.json.value(QStringLiteral("user")));
    // Asserted rather than expected, because the lines below dereference the decoded user. The
    // decoder's own description is printed to show which part of the reply didn't fit the model.
    ASSERT_TRUE(me) << qPrintable(me.error().debugDescription);
    EXPECT_TRUE(me.value()->weather().has_value());
    EXPECT_TRUE(me.value()->location().has_value());

    const E2EBackend::Reply contacts = call(QStringLiteral("/user/contacts_with_weather"));
    const auto family = decode<QList<std::shared_ptr<User>>>(contacts.json.value(QStringLiteral("contacts")));
    ASSERT_TRUE(family) << qPrintable(family.error().debugDescription);
    ASSERT_EQ(family.value().size(), 5);
    // The tablet's user is looked up by id, so the test doesn't depend on the order of the
    // contacts.
    const auto tablet = User::findAuthor(family.value(), DevBackend::Demo::tabletUserId);
    ASSERT_TRUE(tablet);
    EXPECT_EQ(tablet->role(), UserRole::grandma);
    EXPECT_TRUE(tablet->hasEditor());
    EXPECT_TRUE(tablet->phoneSms().has_value());
}

// Walks the feed as a client does, passing each reply's cursor into the next request, and gathers
// ids, authors and cursors on the way. The totals are checked after the walk, so they cover all
// pages together.
TEST_F(SeededBackend, FeedPagesEndWithARepeatedCursorAfterEveryPostNewestFirst)
{
    QList<qint64> ids;
    QDateTime previousPosted;
    QSet<qint64> authors;
    // Empty for the first request, which then carries no "before" field and so starts at the
    // newest post.
    std::optional<QString> cursor;
    QStringList cursors;
    // The bound keeps a backend that never repeats its cursor from looping forever; the cursor
    // count after the loop then fails instead.
    for (int page = 0; page < 10; ++page) {
        E2EBackend::Form form = {{QStringLiteral("limit"), QStringLiteral("20")}};
        if (cursor)
            form.append({QStringLiteral("before"), *cursor});
        const E2EBackend::Reply reply = call(QStringLiteral("/feed/recent"), form);
        ASSERT_EQ(reply.result(), 1000);
        const auto posts = decode<QList<Post>>(reply.json.value(QStringLiteral("posts")));
        ASSERT_TRUE(posts) << qPrintable(posts.error().debugDescription);
        const auto users = decode<QList<std::shared_ptr<User>>>(reply.json.value(QStringLiteral("users")));
        ASSERT_TRUE(users) << qPrintable(users.error().debugDescription);
        // Taken by value because resolve changes the post, filling in its author from the users
        // sent with the same page.
        for (Post post : posts.value()) {
            post.resolve(users.value());
            ASSERT_TRUE(post.author) << "post " << post.id << " has its author in the page's users";
            if (previousPosted.isValid()) {
                // The previous date is kept across pages, so the order is also checked where one
                // page meets the next. The comparison is strict: two posts with equal times would
                // fail.
                EXPECT_LT(post.posted, previousPosted);
            }
            previousPosted = post.posted;
            ids.append(post.id);
            authors.insert(post.authorID);
        }
        const QString next = reply.json.value("paging").toObject().value("next").toObject().value("before").toString();
        ASSERT_FALSE(next.isEmpty());
        cursors.append(next);
        // The cursor is stored before it is compared, so the repeated one counts too. With 45
        // posts and a limit of 20, three pages carry posts and the fourth reply repeats the third
        // cursor, which leaves four entries.
        if (cursors.size() >= 2 && cursors[cursors.size() - 2] == next)
            break;
        cursor = requestCursor(next);
    }
    EXPECT_EQ(ids.size(), 45);
    // The list counts every post received and the set only distinct ids. Both being 45 means that
    // none was missed and none came twice.
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), 45) << "no post on two pages";
    EXPECT_EQ(authors.size(), 4);
    EXPECT_EQ(cursors.size(), 4) << "three pages, then the repeated cursor";

    // One author's posts only.
    const E2EBackend::Reply own =
        call(QStringLiteral("/feed/recent"), {{"limit", "50"}, {"author_id", QString::number(relativeId)}});
    const auto mine = decode<QList<Post>>(own.json.value(QStringLiteral("posts")));
    ASSERT_TRUE(mine);
    // Without this an empty reply would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(mine.value().isEmpty());
    for (const Post &post : mine.value())
        EXPECT_EQ(post.authorID, relativeId);
}

TEST_F(SeededBackend, APostItsCommentsAndEveryRenditionAreRealMedia)
{
    const E2EBackend::Reply recent = call(QStringLiteral("/feed/recent"), {{"limit", "20"}});
    const auto posts = decode<QList<Post>>(recent.json.value(QStringLiteral("posts")));
    ASSERT_TRUE(posts);
    // The feed comes newest first, so the first entry is the newest post; its photo and its
    // comments serve the rest of the test.
    const Post newest = posts.value().first();

    const E2EBackend::Reply item =
        call(QStringLiteral("/feed/item"), {{"limit", "10"}, {"post_id", QString::number(newest.id)}});
    const auto post = decode<Post>(item.json.value(QStringLiteral("post")));
    ASSERT_TRUE(post) << qPrintable(post.error().debugDescription);
    EXPECT_EQ(post.value().id, newest.id);
    // The limit applies to the comments sent inside the post: ten arrive although the post has
    // more than twenty.
    EXPECT_EQ(post.value().comments.size(), 10);
    EXPECT_EQ(call(QStringLiteral("/feed/item"), {{"limit", "10"}, {"post_id", "999999"}}).result(), 7301);

    // Comments page back to the first one; the voice comment is among them.
    QList<Comment> comments;
    std::optional<QString> before;
    qint64 total = -1;
    for (int page = 0; page < 10; ++page) {
        E2EBackend::Form form = {{"limit", "20"}, {"post_id", QString::number(newest.id)}};
        if (before)
            form.append({"before", *before});
        const E2EBackend::Reply reply = call(QStringLiteral("/feed/comments"), form);
        ASSERT_EQ(reply.result(), 1000);
        total = reply.json.value(QStringLiteral("comments_total")).toInteger();
        const auto pageComments = decode<QList<Comment>>(reply.json.value(QStringLiteral("comments")));
        ASSERT_TRUE(pageComments) << qPrintable(pageComments.error().debugDescription);
        // Comments end with an empty page, unlike the feed, which ends with a repeated cursor.
        if (pageComments.value().isEmpty())
            break;
        comments.append(pageComments.value());
        // The next cursor is the date of the page's last comment, taken from the reply's raw text
        // so that its digits go back as they were sent.
        before = requestCursor(reply.json.value("comments").toArray().last().toObject().value("posted").toString());
    }
    EXPECT_EQ(comments.size(), total);
    // More than one page's worth makes sure the "before" cursor was really used; with 20 or fewer
    // the first page would have held them all.
    EXPECT_GT(total, 20) << "the newest post's comments take two pages";

    // Renditions, each a real file of its kind.
    const auto rendition = [&](const Media &media, const QString &size) {
        // The session travels in the query here, not as a token argument as in the posted calls.
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("media_key"), media.key);
        query.addQueryItem(QStringLiteral("session"), session);
        query.addQueryItem(QStringLiteral("size"), size);
        return backend.get(QStringLiteral("/media/download_redirect?") + query.toString(QUrl::FullyEncoded));
    };
    // The format is detected from the bytes themselves, so a wrong file type shows up whatever the
    // reply's headers say. Bytes that can't be decoded give a size of 0 by 0 and fail the
    // comparison.
    const auto imageSize = [](const QByteArray &bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QString format = QString::fromLatin1(QImageReader::imageFormat(&buffer));
        return std::make_pair(format, QImage::fromData(bytes).size());
    };

    struct PictureCase {
        const char *size;
        const char *format;
        int width;  // 0: the original's
        int height; // 0: by aspect
    };
    // The original is 160 by 120. Widths such as 720w stay at 160, but the square sizes are exact
    // even when larger than the original: 192s must give 192 by 192.
    const QList<PictureCase> photoCases = {
        {"720w.jpg", "jpeg", 160, 0}, // seeded originals are smaller than 720: never scaled up
        {"1080w.jpg", "jpeg", 160, 0},      {"64s.jpg", "jpeg", 64, 64},    {"96s.jpg", "jpeg", 96, 96},
        {"128s.jpg", "jpeg", 128, 128},     {"192s.jpg", "jpeg", 192, 192}, {"rgba_128s.png", "png", 128, 128},
        {"rgba_full.png", "png", 160, 120},
    };
    const Media photo = newest.media;
    ASSERT_EQ(photo.type, MediaType::image);
    for (const PictureCase &c : photoCases) {
        SCOPED_TRACE(c.size);
        const E2EBackend::Reply reply = rendition(photo, QString::fromLatin1(c.size));
        ASSERT_EQ(reply.status, 200);
        const auto [format, size] = imageSize(reply.body);
        EXPECT_EQ(format, QLatin1String(c.format));
        EXPECT_EQ(size.width(), c.width);
        // A height of 0 in the table leaves the height unchecked, as for the two sizes given by
        // width.
        if (c.height) {
            EXPECT_EQ(size.height(), c.height);
        }
    }
    EXPECT_EQ(rendition(photo, QStringLiteral("audio_l3.mp3")).status, 400) << "a photo has no sound";
    // The size must be one of the known rendition names; a path leading to another file is
    // answered with 400.
    EXPECT_EQ(rendition(photo, QStringLiteral("../../devbackend.sqlite")).status, 400);

    // Searched in the first page of 20 posts only, while the voice comment is searched among all
    // comments of the newest post.
    const auto video = std::find_if(posts.value().begin(), posts.value().end(),
                                    [](const Post &p) { return p.media.type == MediaType::video; });
    const auto voice = std::find_if(comments.begin(), comments.end(),
                                    [](const Comment &c) { return c.media && c.media->type == MediaType::audio; });
    // The skip leaves the test here, so checks that don't need ffmpeg belong above it; any failure
    // they recorded still counts.
    if (video == posts.value().end() || voice == comments.end())
        GTEST_SKIP() << "no ffmpeg here: the seed has no video and no voice comment";

    const E2EBackend::Reply still = rendition(video->media, QStringLiteral("vframe1_256s.jpg"));
    EXPECT_EQ(imageSize(still.body), std::make_pair(QStringLiteral("jpeg"), QSize(256, 256)));
    const E2EBackend::Reply film = rendition(video->media, QStringLiteral("h264_720h_aac192.mp4"));
    EXPECT_EQ(film.contentType, "video/mp4");
    // An MP4 file opens with a box: four bytes of length, then its type, which is "ftyp" for the
    // first one.
    EXPECT_EQ(film.body.mid(4, 4), "ftyp");
    // Players read films in ranges.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("media_key"), video->media.key);
    query.addQueryItem(QStringLiteral("session"), session);
    query.addQueryItem(QStringLiteral("size"), QStringLiteral("h264_720h_aac192.mp4"));
    // Both ends of a byte range are included, so 4-7 is four bytes, the same "ftyp" as above.
    // Status 206 marks a partial reply; a server ignoring the header would send 200 and the whole
    // film.
    const E2EBackend::Reply part = backend.get(
        QStringLiteral("/media/download_redirect?") + query.toString(QUrl::FullyEncoded), {{"Range", "bytes=4-7"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, "ftyp");

    const E2EBackend::Reply sound = rendition(*voice->media, QStringLiteral("audio_l3.mp3"));
    EXPECT_EQ(sound.contentType, "audio/mpeg");
    // An MP3 starts either with an ID3 tag or directly with a frame, whose first byte is 0xff. The
    // cast matters because a signed char would hold that byte as -1 and never equal 0xff.
    EXPECT_TRUE(sound.body.startsWith("ID3") || (sound.body.size() > 2 && uchar(sound.body[0]) == 0xff))
        << "an MP3 file";
    EXPECT_EQ(rendition(*voice->media, QStringLiteral("720w.jpg")).status, 400) << "a voice comment has no picture";
}

TEST(DevBackendState, ARestartKeepsTheFamilyAsLeftAndAResetSeedsItAfresh)
{
    QTemporaryDir data;
    // The limit of 100 is well above the 45 seeded posts, so one page holds them all and its
    // length is the count.
    const auto postCount = [](E2EBackend &backend) {
        return backend.post(QStringLiteral("/feed/recent"), {{"limit", "100"}}, backend.session())
            .json.value("posts")
            .toArray()
            .size();
    };
    E2EBackend::Options options;
    options.dataDir = data.path();
    {
        // Each start has its own block, so this backend object is gone before the next one opens
        // the same data folder.
        E2EBackend first(options);
        ASSERT_TRUE(first.isRunning()) << qPrintable(first.error());
        // Hiding one post is the change that tells the cases apart: 44 means the state was kept,
        // 45 that it was seeded afresh.
        ASSERT_EQ(first.post(QStringLiteral("/feed/hide"), {{"post_id", "1"}}, first.session()).result(), 1000);
        EXPECT_EQ(postCount(first), 44);
    }
    {
        E2EBackend again(options);
        ASSERT_TRUE(again.isRunning()) << qPrintable(again.error());
        EXPECT_EQ(postCount(again), 44) << "not seeded twice, and the hidden post stays hidden";
    }
    // The folder stays the same and only this flag differs, so the return to 45 posts comes from
    // the reset.
    options.reset = true;
    E2EBackend fresh(options);
    ASSERT_TRUE(fresh.isRunning()) << qPrintable(fresh.error());
    EXPECT_EQ(postCount(fresh), 45);
}

// The state holds live sessions, unused login links and password hashes: nobody else on this computer may read it,
// whatever the umask. A folder the backend makes is its owner's alone; one it is given keeps its permissions, but
// the database in it is closed all the same.
TEST(DevBackendState, OthersOnThisComputerCannotReadTheState)
{
    // Files are made as a typical desktop session makes them, readable by others unless closed.
    const struct Umask {
        // The umask belongs to the whole process, so the old value is kept and the destructor
        // restores it, even when an assertion leaves the test early. With 022 a plain new file
        // gets mode 0644 and a folder 0755.
        mode_t before = ::umask(022);
        ~Umask() { ::umask(before); }
    } umask;
    QTemporaryDir parent;
    constexpr auto others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Only the path is formed here. The folder must not exist yet, so that the backend has to
    // create it.
    const QString made = parent.filePath(QStringLiteral("made"));
    const QString given = parent.filePath(QStringLiteral("given"));
    ASSERT_TRUE(QDir().mkpath(given));
    // Set explicitly to 0755, so the check at the end has a known starting point.
    ASSERT_TRUE(QFile::setPermissions(given, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    for (const QString &folder : {made, given}) {
        E2EBackend::Options options;
        options.dataDir = folder;
        E2EBackend backend(options);
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        // The wildcard also takes in files SQLite may keep beside the database, such as a journal,
        // which can hold the same data. They are listed while the backend is still running, when
        // such files are likely to exist.
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("devbackend.sqlite*")}, QDir::Files);
        // An empty list would let the permission loop pass without checking a single file.
        ASSERT_FALSE(files.isEmpty());
        for (const QFileInfo &file : files)
            EXPECT_FALSE(file.permissions() & others) << qPrintable(file.filePath());
    }
    // The folders are compared after both runs: the created one must be closed to group and
    // others, the given one must still be readable by others.
    EXPECT_FALSE(QFileInfo(made).permissions() & others);
    EXPECT_TRUE(QFileInfo(given).permissions() & QFile::ReadOther) << "a folder it was given keeps its permissions";
}
