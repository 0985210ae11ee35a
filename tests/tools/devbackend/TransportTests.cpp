// Uploads, the push stream, the control interface, malformed requests, and the app's own request layer aimed at
// the backend through the harness.
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Multipart/MultipartRequestBody.h"
#include "Core/API/TargetType/SessionAPI.h"
#include "Core/Model/Media.h"
#include "Platform/Foundation/Keychain.h"
#include "tests/support/Waiting.h"
#include "tests/tools/devbackend/BackendFixture.h"
#include "tools/devbackend/DevBackend.h"
#include "tools/devbackend/Wire.h"
#include "tools/janus/JanusServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>

#include <csignal>
#include <ctime>
#include <functional>
#include <future>

using namespace DevBackend::Demo;

namespace {

// Adds to the backend fixture the two things an upload needs: a location handed out by the backend
// and a multipart body written by the app's own code. A test asks for a location, builds the body
// and posts it there with the content type returned beside it.
class Transport : public BackendFixture {
protected:
    QString uploadLocation()
    {
        return QUrl(call(QStringLiteral("/media/upload_initiate")).json.value("location").toString()).path();
    }

    // The body exactly as the app writes it: a file part, the mode and the session, boundary quoted in the header.
    std::pair<QByteArray, QByteArray> clientBody(const QByteArray &media, MediaType type)
    {
        // The counter gives each body a picked file of its own, picked-1, picked-2 and so on, so a
        // second body in the same test does not overwrite the file of the first.
        const QString path = files.filePath(QStringLiteral("picked-%1").arg(++fileCount));
        QFile file(path);
        // The checks in this helper are EXPECT and not ASSERT because an ASSERT leaves with a bare
        // return, which does not compile in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(media);
        // Closing flushes what QFile still buffers. The body below reads the file by its address,
        // so without this it could miss the last bytes.
        file.close();
        const MultipartRequestBody body({{QStringLiteral("data"), MediaUpload(QUrl::fromLocalFile(path), type)},
                                         {QStringLiteral("mode"), MultipartValue(QStringLiteral("silent"))},
                                         {QStringLiteral("session"), MultipartValue(session)}});
        const auto written = body.file();
        EXPECT_TRUE(written);
        QFile out(written.value().url().toLocalFile());
        EXPECT_TRUE(out.open(QIODevice::ReadOnly));
        // The two belong together: the content type names the boundary that separates the parts of
        // exactly this body, so it cannot be paired with the bytes of another one.
        return {out.readAll(), body.contentType().toUtf8()};
    }

    // googletest makes a new fixture object for each test, so the directory starts empty, the
    // counter starts at 0, and the files go when the test ends.
    QTemporaryDir files;
    int fileCount = 0;
};

// Random content with a fake boundary line in its middle. The line is 12 bytes long and replaces
// 12, so from 23 bytes up the size stays as asked. Below that it runs past the end and the array
// grows: size 16 keeps 8 random bytes and adds 12, giving 20. Compare with the returned array, not
// with the size passed in.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // bounded(256) leaves out 256, so values run from 0 to 255. Zero bytes, line ends and bytes
    // that are not valid UTF-8 can occur, which a server treating the part as text would damage.
    for (char &b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    // A line that looks like a boundary inside the data must not end the part.
    bytes.replace(size / 2, 12, "\r\n--Boundary");
    return bytes;
}

} // namespace

// Follows each upload through three views: the reply decoded with the app's own Media type, the
// backend's stored row with the same id, and the file on disk that the row names, compared byte
// for byte with what was sent.
TEST_F(Transport, UploadsStoreExactlyTheBytesSentUnderTheBackendsOwnNames)
{
    struct Case {
        const char *name;
        MediaType type;
        int size;
        const char *mime;
    };
    const QList<Case> cases = {
        {"photo", MediaType::image, 70000, "image/jpeg"},
        {"video", MediaType::video, 300000, "video/mp4"},
        {"voice", MediaType::audio, 1, "audio/mp3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The floor of 16 applies to the voice case: its 1 becomes 16, and the boundary line
        // brings the data to 20 bytes. With size 1 the data would be the boundary line alone.
        const QByteArray media = randomBytes(qMax(c.size, 16));
        const auto [body, contentType] = clientBody(media, c.type);
        const E2EBackend::Reply reply = backend.postRaw(uploadLocation(), body, contentType);
        const auto stored = decode<Media>(reply.json.value(QStringLiteral("media")));
        // The decoded value is used below, so a reply without usable media has to end the test
        // here. The raw reply is printed because the decoding error alone would not show what the
        // backend said.
        ASSERT_TRUE(stored) << reply.body.constData();
        EXPECT_EQ(stored.value().type, c.type);

        for (const QJsonValue &row : backend.stored(QStringLiteral("media"))) {
            // The store also holds the rows of the earlier cases, so only the row with the id from
            // this reply is compared.
            if (row.toObject().value("id").toInteger() != stored.value().id)
                continue;
            const QString name = row.toObject().value("file").toString();
            // Rebuilds the name from the id and whatever follows the first dot, so the stem must
            // be the id while the extension is left open. For id 12, "12.jpg" is rebuilt as
            // "12.jpg" and passes; a name taken from the client, such as "picked-1", is rebuilt as
            // "12." and fails.
            EXPECT_EQ(name, QStringLiteral("%1.%2").arg(stored.value().id).arg(name.section(QLatin1Char('.'), 1)));
            EXPECT_EQ(row.toObject().value("type").toString(), QLatin1String(c.mime));
            QFile file(QDir(backend.dataDir()).filePath(QStringLiteral("media/") + name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), media);
        }
    }
}

TEST_F(Transport, AnUploadLocationTakesOneBodyFromItsOwnSession)
{
    const QString location = uploadLocation();
    const auto [body, contentType] = clientBody("picture", MediaType::image);
    const QString otherSession = backend.server().mintSession(secondRelativeId);
    QByteArray foreign = body;
    // Only the session text is exchanged, so the foreign body keeps the same picture and boundary
    // and still fits the content type of the original.
    foreign.replace(session.toUtf8(), otherSession.toUtf8());

    // The foreign session has to be tried first. After the good upload the location is used up,
    // and a refusal would no longer show that the session was the reason. The success that follows
    // also shows that a refused try does not use the location up.
    EXPECT_FALSE(backend.postRaw(location, foreign, contentType).json.contains(QStringLiteral("media")))
        << "another relative's session";
    EXPECT_TRUE(backend.postRaw(location, body, contentType).json.contains(QStringLiteral("media")));
    EXPECT_FALSE(backend.postRaw(location, body, contentType).json.contains(QStringLiteral("media"))) << "used once";
    // Body and session are good here, so the unknown location is the only thing left to refuse.
    EXPECT_FALSE(backend.postRaw(QStringLiteral("/media/upload/unknown"), body, contentType)
                     .json.contains(QStringLiteral("media")));
}

TEST_F(Transport, ACutUploadStoresNothingAndTheNextOneGoesThrough)
{
    const QString location = uploadLocation();
    // The body must be well over the 4096 bytes at which it is cut below, or the upload could
    // arrive whole before the cut.
    const auto [body, contentType] = clientBody(randomBytes(200000), MediaType::video);
    // Media may be in the store before this upload, so the checks compare with this count and not
    // with 0 and 1.
    const int before = backend.stored(QStringLiteral("media")).size();

    backend.cutNextUpload(4096);
    const E2EBackend::Reply cut = backend.postRaw(location, body, contentType);
    EXPECT_EQ(cut.status, 0) << "the connection ends without a reply";
    EXPECT_EQ(backend.stored(QStringLiteral("media")).size(), before);

    // The same location is used again on purpose: an upload that was cut off must not count as the
    // one body the location takes.
    EXPECT_TRUE(backend.postRaw(location, body, contentType).json.contains(QStringLiteral("media")));
    EXPECT_EQ(backend.stored(QStringLiteral("media")).size(), before + 1);
}

TEST_F(Transport, PushesReachTheDevicesOfTheFamilyOnTheirTokens)
{
    // The app's push token reaches the backend as the app reports it.
    call(QStringLiteral("/device/register"), {{"client", "talvik"}, {"identifier", "DEV-PUSH"}});
    // The two tokens are reported in separate updates. The second names only the call token and
    // must leave the alert token in place, since the alerts below still arrive on a1b2c3.
    call(QStringLiteral("/device/update"), {{"client", "talvik"}, {"identifier", "DEV-PUSH"}, {"push_apn", "a1b2c3"}});
    call(QStringLiteral("/device/update"),
         {{"client", "talvik"}, {"identifier", "DEV-PUSH"}, {"push_apn_voip", "d4e5"}});

    // A call push sent while nobody listens waits for the subscriber.
    const QJsonObject ring{{"subject", "videochat_new"}, {"tag", "T-ring"}, {"notify_id", "-1"}};
    EXPECT_EQ(backend.push(relativeId, ring, QStringLiteral("voip")), 1);

    // Each listener subscribes to one token, so the list an event lands in shows which token it
    // was sent to.
    E2EPushListener alerts(backend.port(), QStringLiteral("a1b2c3"));
    E2EPushListener calls(backend.port(), QStringLiteral("d4e5"));
    ASSERT_TRUE(alerts.isConnected());
    // This must be an ASSERT: first() on an empty list is not allowed, so the test has to stop
    // here if the event did not come.
    ASSERT_TRUE(calls.waitForEvents(1));
    EXPECT_EQ(calls.events().first().channel, QStringLiteral("voip"));
    EXPECT_EQ(calls.events().first().payload, ring);

    // The post is written by another relative, so the logged-in relative is the one to be told
    // about it.
    const qint64 post = backend.postAs(secondRelativeId, QStringLiteral("Fresh from the garden"));
    ASSERT_TRUE(alerts.waitForEvents(1));
    const QJsonObject added = alerts.events().first().payload;
    EXPECT_EQ(added.value("subject").toString(), QStringLiteral("notify__feed_post_added"));
    EXPECT_FALSE(added.value("tag").toString().isEmpty());
    EXPECT_TRUE(added.value("notify_id").isString()) << "the id travels as text";
    EXPECT_EQ(added.value("data").toObject().value("post").toObject().value("id").toInteger(), post);
    // The pushed post spells the key mediaKey, while the profile reply read in other tests has
    // media_key. The two spellings are not interchangeable.
    EXPECT_TRUE(
        added.value("data").toObject().value("post").toObject().value("author").toObject().contains("mediaKey"));
    // The stored notification is the one the push names.
    const E2EBackend::Reply item = call(QStringLiteral("/push/item"), {{"tag", added.value("tag").toString()}});
    // In the push, data is an object; in the reply to /push/item it is a string holding JSON and
    // must be parsed first. Comparing objects instead of text makes the order of keys and the
    // spacing irrelevant.
    EXPECT_EQ(QJsonDocument::fromJson(item.json.value("data").toString().toUtf8()).object(),
              added.value("data").toObject());

    // A comment by the tablet user on the relative's post.
    const qint64 own =
        call(QStringLiteral("/feed/recent"), {{"limit", "50"}, {"author_id", QString::number(relativeId)}})
            .json.value("posts")
            .toArray()
            .first()
            .toObject()
            .value("id")
            .toInteger();
    backend.control(QStringLiteral("comment"), {{"author_id", tabletUserId}, {"post_id", own}, {"text", "Hello dear"}});
    // The number is the total since the listener connected, not the number of new events: the post
    // was event 0, so the comment is found at index 1.
    ASSERT_TRUE(alerts.waitForEvents(2));
    EXPECT_EQ(alerts.events().at(1).payload.value("subject").toString(),
              QStringLiteral("notify__feed_comment_bygrandma"));
    // Looked at only after the alert has arrived, so a copy wrongly sent to the call token has had
    // its chance to be delivered.
    EXPECT_EQ(calls.events().size(), 1) << "alerts never go to the call token";

    // A call stands for no stored notification, so its push names none.
    backend.control(QStringLiteral("videochat_call"));
    ASSERT_TRUE(calls.waitForEvents(2));
    const QJsonObject rings = calls.events().at(1).payload;
    EXPECT_EQ(rings.value("subject").toString(), QStringLiteral("videochat_new"));
    EXPECT_FALSE(rings.contains("notify_id"));
}

TEST_F(Transport, ControlFaultsHitTheNamedPathForTheGivenCount)
{
    // Arms two failures with HTTP status 500 and result 1000, the result that good calls give.
    // Status and result are set apart from each other: here only the status is wrong, while the
    // fault on /feed/item below has status 200 and a wrong result. The third call to the path must
    // be normal again.
    backend.failNext(QStringLiteral("/feed/recent"), 2, 500, 1000);
    for (int i = 0; i < 2; ++i) {
        const E2EBackend::Reply failed = call(QStringLiteral("/feed/recent"));
        EXPECT_EQ(failed.status, 500);
        EXPECT_EQ(failed.result(), 1000);
    }
    EXPECT_EQ(call(QStringLiteral("/feed/recent")).status, 200);
    EXPECT_EQ(call(QStringLiteral("/user/profile_with_weather")).status, 200) << "other paths are untouched";

    backend.failNext(QStringLiteral("/feed/item"), 1, 200, 7301);
    EXPECT_EQ(call(QStringLiteral("/feed/item"), {{"post_id", "1"}}).result(), 7301);
    EXPECT_EQ(call(QStringLiteral("/feed/item"), {{"post_id", "1"}}).result(), 1000);

    backend.control(QStringLiteral("fail"), {{"path", "/feed/submit_posts"}, {"body", "<html>not json</html>"}});
    // A fault with a body sends that text as it stands. It is not JSON, so the raw body is
    // compared and not result().
    EXPECT_EQ(call(QStringLiteral("/feed/submit_posts")).body, "<html>not json</html>");

    // Pictures fail the same way, for the screens that load them.
    const QString key =
        call(QStringLiteral("/user/profile_with_weather")).json.value("user").toObject().value("media_key").toString();
    // A picture is fetched with a plain GET, so the key and the session travel in the address and
    // not as form fields.
    const QString picture =
        QStringLiteral("/media/download_redirect?media_key=%1&session=%2&size=64s.jpg").arg(key, session);
    backend.failNext(QStringLiteral("/media/download_redirect"), 1, 503);
    EXPECT_EQ(backend.get(picture).status, 503);
    EXPECT_EQ(backend.get(picture).status, 200);

    // The delay's time is what is looked at here.
    backend.delayNext(QStringLiteral("/link/list"), 1, 300);
    // The clock starts after the delay is armed and right before the call. Only a lower limit is
    // checked, because a busy machine can make the call longer but not shorter than the delay.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(call(QStringLiteral("/link/list")).result(), 1000);
    EXPECT_GE(timer.elapsed(), 300);

    // The requests the app made are there to read, secrets hidden.
    backend.post(QStringLiteral("/session/from_password"),
                 {{"client", "talvik"}, {"email", "x"}, {"password", "p4ss"}});
    // Reads the last request on record, so no other call may come between the login attempt and
    // this line. The password field must still be listed, with only its value replaced.
    const QJsonObject last = backend.requests().last().toObject();
    EXPECT_EQ(last.value("path").toString(), QStringLiteral("/session/from_password"));
    EXPECT_EQ(last.value("fields").toObject().value("password").toString(), QStringLiteral("<hidden>"));
}

// A held call waits for a release of its path: its reply once the call is handled in full, or with the hold on
// arrival the call itself. A release lets go of the calls of every hold armed before it, also of a call still to come.
TEST_F(Transport, HeldCallsWaitForTheReleaseOfTheirPath)
{
    const QString key =
        call(QStringLiteral("/user/profile_with_weather")).json.value("user").toObject().value("media_key").toString();
    const QString picture =
        QStringLiteral("/media/download_redirect?media_key=%1&session=%2&size=64s.jpg").arg(key, session);
    const QString location = uploadLocation();
    const auto [body, contentType] = clientBody("picture", MediaType::image);
    // Counts the recorded requests to a path. The test uses it to see, from outside the held call,
    // whether the backend has handled it yet.
    const auto onRecord = [&](const QString &path) { return backend.fieldsSentTo(path).size(); };
    struct Case {
        const char *name;
        QString path;
        std::function<E2EBackend::Reply()> send;
    };
    const Case cases[] = {
        {"a call", QStringLiteral("/feed/item"),
         [&] {
             return call(QStringLiteral("/feed/item"), {{"post_id", "1"}});
         }},
        {"a picture", QStringLiteral("/media/download_redirect"), [&] { return backend.get(picture); }},
        {"an upload", QStringLiteral("/media/upload"), [&] { return backend.postRaw(location, body, contentType); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record keeps growing during a test, so the wait below looks for one more than this
        // count and not for a fixed number.
        const qsizetype before = onRecord(c.path);
        backend.holdNext(c.path);
        // The call blocks until the release, so it needs a thread of its own. launch::async is
        // required: with the default policy the call could be put off until get(), and the wait
        // below would never see it arrive.
        std::future<E2EBackend::Reply> reply = std::async(std::launch::async, c.send);
        ASSERT_TRUE(waitUntil([&] { return onRecord(c.path) > before; }));
        // Waiting zero seconds only asks whether the result is there. As the request is already on
        // record, a timeout here means that the call was handled and its reply is being kept back.
        EXPECT_EQ(reply.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "answered while held";
        backend.release(c.path);
        EXPECT_EQ(reply.get().status, 200);
    }

    backend.holdNext(QStringLiteral("/link/list"), 1, E2EBackend::Hold::arrival);
    std::future<E2EBackend::Reply> arriving =
        std::async(std::launch::async, [&] { return call(QStringLiteral("/link/list")); });
    EXPECT_EQ(call(QStringLiteral("/feed/recent")).status, 200) << "other calls go on";
    // With the hold on arrival a request goes on record only after the release, the reverse of the
    // loop above, where the record is the sign that the call is being held.
    EXPECT_EQ(onRecord(QStringLiteral("/link/list")), 0) << "handled while held";
    backend.release(QStringLiteral("/link/list"));
    EXPECT_EQ(arriving.get().result(), 1000);
    EXPECT_EQ(onRecord(QStringLiteral("/link/list")), 1);

    for (const E2EBackend::Hold at : {E2EBackend::Hold::reply, E2EBackend::Hold::arrival}) {
        backend.holdNext(QStringLiteral("/feed/recent"), 1, at);
        backend.release(QStringLiteral("/feed/recent"));
        // If the early release were forgotten, this call would wait on the test's own thread, with
        // nobody left to release it.
        EXPECT_EQ(call(QStringLiteral("/feed/recent")).status, 200) << "released before it came";
    }
}

TEST_F(Transport, ListensOnLoopbackOnly)
{
    QList<QHostAddress> outside;
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            outside.append(address);
    if (outside.isEmpty())
        GTEST_SKIP() << "this machine has no address but loopback";
    // Tries the backend's port on each IPv4 address other than loopback. waitForConnected gives
    // false both when the connection is refused and when a second passes without an answer, and
    // either one means that the port cannot be reached there.
    for (const QHostAddress &address : outside) {
        QTcpSocket probe;
        probe.connectToHost(address, static_cast<quint16>(backend.port()));
        EXPECT_FALSE(probe.waitForConnected(1000)) << qPrintable(address.toString());
    }
}

// A second backend given a port in use stops with a reason, in-process and as the program scripts/run starts; the
// first keeps every connection. With a shared port the two would answer in turns from different families.
TEST_F(Transport, ASecondBackendOnAPortInUseStopsAndTheFirstKeepsIt)
{
    QTemporaryDir otherData;
    ASSERT_TRUE(otherData.isValid());
    DevBackend::Options options;
    options.port = backend.port();
    options.dataDir = otherData.path();
    options.seedPhotoSize = 16;
    DevBackend::Server second(options);
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("in use"))) << qPrintable(error);
    // The port has to be claimed before anything is written: a start that fails must not leave
    // demo data behind in the directory it was given.
    EXPECT_TRUE(QDir(otherData.path()).isEmpty()) << "the state is left alone";

    QProcess program;
    // The program gets a subdirectory as its data directory and runs only after the check above,
    // so nothing it creates there can upset that check.
    program.start(QStringLiteral(TALVIK_DEVBACKEND_PROGRAM),
                  {QStringLiteral("--port"), QString::number(backend.port()), QStringLiteral("--data"),
                   otherData.filePath(QStringLiteral("program"))});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("in use"));

    // The second server object is still alive here, so a listener it had kept would be met. If two
    // listeners shared the port evenly at random, twenty calls would all reach the first only
    // about once in a million runs (1 in 2^20).
    for (int i = 0; i < 20; ++i) {
        const E2EBackend::Reply reply = call(QStringLiteral("/feed/recent"));
        ASSERT_EQ(reply.status, 200) << "connection " << i;
        ASSERT_TRUE(reply.json.value(QStringLiteral("posts")).isArray())
            << "connection " << i << ": " << reply.body.constData();
    }
}

// The media server the backend program starts goes with it, also when the program is killed: one left behind keeps
// its ports and holds the output of whatever ran the program. Started again, it is at the same address, which the
// running app still holds.
TEST(DevBackendMedia, TheMediaServerEndsWithAKilledBackendAndComesBackAtItsAddress)
{
    using namespace std::chrono_literals;
    if (QStandardPaths::findExecutable(QStringLiteral("janus")).isEmpty())
        GTEST_SKIP() << "no media server on this machine";
    // The media server carries calls only over an address of this machine beside loopback.
    if (DevJanus::hostAddress().isEmpty())
        GTEST_SKIP() << "no network address but loopback on this machine";
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Listening without naming a port makes the system pick a free one. The probe closes on
    // return, which frees the port for the program but does not reserve it. 0 means that listening
    // failed.
    const auto freePort = [] {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : quint16(0);
    };
    const quint16 port = freePort();
    const quint16 mediaPort = freePort();
    // The first probe is closed before the second one asks, so the system may hand out the same
    // port twice; the backend and its media server need two different ones.
    ASSERT_TRUE(port && mediaPort && port != mediaPort);
    const QStringList arguments{
        QStringLiteral("--port"),         QString::number(port),          QStringLiteral("--data"),  data.path(),
        QStringLiteral("--media-server"), QStringLiteral("--media-port"), QString::number(mediaPort)};
    // Reads the first line of the file in which the backend leaves the media server's address. A
    // missing file gives an empty string.
    const auto mediaAddress = [&] {
        QFile file(QDir(data.path()).filePath(QStringLiteral("media-server")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
    };
    QProcess program;
    program.start(QStringLiteral(TALVIK_DEVBACKEND_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Each read returns only what is new, and the text may come in pieces, such as "media
            // ser" and then "ver:", so the output is collected and searched as a whole.
            out += program.readAllStandardOutput();
            return out.contains("media server:");
        },
        // The backend makes its demo data and the media server starts first: past 30 s in a sanitizer build at load.
        90s))
        << out.constData() << program.readAllStandardError().constData();
    // Linux lists children for each thread, so the lists of the threads are joined; reading the
    // main thread's alone would miss a child started by another. The list is separated by spaces
    // and can end in one: "1234 1240 " splits into two numbers and an empty piece, which is
    // skipped. A process that is gone gives an empty list.
    const auto childrenOf = [](qint64 pid) {
        QList<qint64> found;
        for (const QFileInfo &task :
             QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(task.filePath() + QStringLiteral("/children"));
            if (children.open(QIODevice::ReadOnly))
                for (const QByteArray &each : children.readAll().split(' '))
                    if (!each.trimmed().isEmpty())
                        found << each.trimmed().toLongLong();
        }
        return found;
    };
    const QList<qint64> children = childrenOf(program.processId());
    ASSERT_EQ(children.size(), 1) << "the media server";
    const qint64 server = children.first();
    // Reads the state letter that stands two characters after the closing bracket of the process
    // name, as in "1234 (janus) S 1". The last bracket is searched for because the name may
    // contain brackets itself. Z is a process that has ended but has not been collected by its
    // parent, so it counts as gone, as does a missing file.
    const auto alive = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end > 0 && line.size() > end + 2 && line.at(end + 2) != 'Z';
    };
    // Without this, a media server that had already died by itself would pass the check after the
    // kill.
    ASSERT_TRUE(alive(server));
    const QString address = mediaAddress();
    EXPECT_EQ(address, QStringLiteral("http://127.0.0.1:%1/janus").arg(mediaPort));
    ::kill(pid_t(program.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the backend gets no chance to stop the media server on its way
    // out. waitForFinished also returns true for a killed program; it only says that the process
    // has ended.
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_TRUE(waitUntil([&] { return !alive(server); }, 10s)) << "the media server outlived its backend";
    // Ends a server that survived, so that a failed check does not also leave a process on the
    // media port, which the next start needs.
    if (alive(server))
        ::kill(pid_t(server), SIGKILL);

    // The killed backend could not clean up this file. With it removed, the address read after the
    // restart can only have been written by the new run.
    QFile::remove(QDir(data.path()).filePath(QStringLiteral("media-server")));
    QProcess again;
    again.start(QStringLiteral(TALVIK_DEVBACKEND_PROGRAM), arguments);
    ASSERT_TRUE(again.waitForStarted(10000));
    // The old output already holds the text waited for, and the wait would end at once without the
    // new program having said anything.
    out.clear();
    ASSERT_TRUE(waitUntil(
        [&] {
            out += again.readAllStandardOutput();
            return out.contains("media server:");
        },
        90s))
        << out.constData() << again.readAllStandardError().constData();
    // The second run gets the same arguments, and the media port among them is what keeps the
    // address the same.
    EXPECT_EQ(mediaAddress(), address);

    // A media port someone else holds is named as the cause, and nothing is left running.
    QProcess second;
    // Its own port is a fresh one and its data directory is separate, so the media port, still
    // held by the program started again above, is the only thing in its way.
    second.start(QStringLiteral(TALVIK_DEVBACKEND_PROGRAM),
                 {QStringLiteral("--port"), QString::number(freePort()), QStringLiteral("--data"),
                  data.filePath(QStringLiteral("second")), QStringLiteral("--media-server"),
                  QStringLiteral("--media-port"), QString::number(mediaPort)});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains(QByteArray::number(mediaPort) + " on 127.0.0.1 is in use"));

    // Asks the program to end and waits for it, so that it is gone before its data directory is
    // removed at the end of the test.
    again.terminate();
    ASSERT_TRUE(again.waitForFinished(10000));
}

// Offline, with loopback alone, the backend serves all the same and says why calls carry no media.
TEST(DevBackendMedia, ALoopbackOnlyMachineServesWithoutAMediaServerAndSaysWhy)
{
    using namespace std::chrono_literals;
    if (QStandardPaths::findExecutable(QStringLiteral("janus")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
        GTEST_SKIP() << "no media server or no way to take the network away here";
    // A network of its own with loopback up and nothing else; a machine that cannot make one skips.
    QProcess probe;
    // In a new network namespace even loopback starts out down, and bringing it up needs root
    // rights there, which -r gives within the namespace. Running this one command first shows
    // whether the machine allows both.
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rn"), QStringLiteral("ip"), QStringLiteral("link"),
                                            QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        GTEST_SKIP() << "no network of its own for the program here";
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcess program;
    // Each unshare makes a new namespace, so loopback must be brought up again. The fixed port
    // 8480 cannot clash, because ports belong to the namespace. The paths are passed as $0 and $1
    // and not pasted into the command, so spaces in them do no harm. exec puts the backend in the
    // shell's place, so terminate() below reaches the backend itself.
    program.start(QStringLiteral("unshare"),
                  {QStringLiteral("-rn"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("ip link set lo up && exec \"$0\" --port 8480 --data \"$1\" --media-server"),
                   QStringLiteral(TALVIK_DEVBACKEND_PROGRAM), data.path()});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The wait is for the word "serving", because the line about the media server is the
            // one that must not appear here.
            out += program.readAllStandardOutput();
            return out.contains("serving");
        },
        90s))
        << out.constData() << program.readAllStandardError().constData();
    EXPECT_FALSE(out.contains("media server:"));
    EXPECT_TRUE(program.readAllStandardError().contains("calls carry no picture or sound"));
    // This file tells others where the media server is, so without a server there must be none.
    EXPECT_FALSE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("media-server"))));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
}

TEST(DevBackendControl, IsOffUnlessAskedFor)
{
    // Makes its own backend because the fixture's has the control interface on.
    E2EBackend::Options options;
    options.testControl = false;
    E2EBackend backend(options);
    ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
    const E2EBackend::Reply reply =
        backend.postRaw(QStringLiteral("/_control/fail"), R"({"path":"/feed/recent"})", "application/json");
    EXPECT_EQ(reply.status, 404);
    // The fault asked for above must not have been armed: the path it named still answers
    // normally.
    EXPECT_EQ(backend.post(QStringLiteral("/feed/recent"), {}, backend.session()).result(), 1000);
}

// The pages a person opens from scripts/run (the games pages, the admin page) hold none of the tests' own links,
// frames, stored values and words on the games session: those are on pages of their own, which only a backend with
// the control interface serves and which the person's pages do not link.
TEST(DevBackendControl, TheTestsOwnPartsAreOnPagesOfTheirOwnOnlyWithIt)
{
    const QString admin = QStringLiteral("/admin/%1/").arg(tabletUserId);
    // Pieces of markup and text searched for in the raw page. A person's page may contain none of
    // its list, and a page of the tests must contain each one, so a piece that is renamed in a
    // page has to be changed here too.
    const QList<QByteArray> gamesParts = {"id=\"app-link\"", "id=\"other-host\"", "id=\"storage\"", "localStorage",
                                          "Games session"};
    const QList<QByteArray> adminParts = {"<button", "<iframe", "<script", "localStorage"};
    struct Page {
        QString path;
        QList<QByteArray> parts;
        bool tests; // a page of the tests' own
    };
    const QList<Page> pages = {
        {QStringLiteral("/dashboard"), gamesParts, false},
        {QStringLiteral("/play/chess?room=r&player=1"), gamesParts, false},
        {QStringLiteral("/games/checks"), gamesParts, true},
        {admin + QStringLiteral("dashboard"), adminParts, false},
        {admin + QStringLiteral("checks"), adminParts, true},
    };
    // A person's pages are checked with both settings, because turning the control interface on
    // must not add anything to them.
    for (const bool control : {false, true}) {
        E2EBackend::Options options;
        options.testControl = control;
        E2EBackend backend(options);
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        for (const Page &page : pages) {
            SCOPED_TRACE(qPrintable(page.path + (control ? QStringLiteral(" with") : QStringLiteral(" without"))
                                    + QStringLiteral(" the control interface")));
            const E2EBackend::Reply reply = backend.get(page.path);
            if (page.tests && !control) {
                EXPECT_EQ(reply.status, 404);
                continue;
            }
            ASSERT_EQ(reply.status, 200);
            // One comparison covers both kinds of page: localStorage in /dashboard must give
            // false, and in /games/checks it must give true.
            for (const QByteArray &part : page.parts)
                EXPECT_EQ(reply.body.contains(part), page.tests) << part.constData();
            // The person's page does not lead to the tests' one.
            EXPECT_FALSE(!page.tests && reply.body.contains("checks")) << reply.body.constData();
        }
    }
}

TEST_F(Transport, MalformedRequestsGetAnErrorReplyAndTheServerCarriesOn)
{
    struct Case {
        const char *name;
        QString path;
        QByteArray body;
        QByteArray contentType;
    };
    const QByteArray auth = session.toUtf8();
    // The binary body gives its length of 6 because it begins with a zero byte and would be empty
    // as a plain C string. The fraction case, 1e5, is text that a lenient number reader would take
    // as 100000. The multipart body that is cut short lacks its closing --B-- line.
    const QList<Case> cases = {
        {"broken percent-encoding", "/feed/recent", "%zz&&==&limit=%&before=%E2%28",
         "application/x-www-form-urlencoded"},
        {"limit beyond any integer", "/feed/recent", "limit=999999999999999999999999",
         "application/x-www-form-urlencoded"},
        {"post id as a fraction", "/feed/item", "post_id=1e5", "application/x-www-form-urlencoded"},
        {"posts list of the wrong kind", "/feed/submit_posts", R"(visibility=contacts&posts=[{"media_id":"7"}])",
         "application/x-www-form-urlencoded"},
        {"binary body", "/session/from_password", QByteArray("\x00\xff\xfe\x01=\x02", 6), "application/octet-stream"},
        {"multipart without a boundary", "/media/upload/x", "--\r\n\r\n", "multipart/form-data"},
        {"multipart cut short", "/media/upload/x", "--B\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\nab",
         "multipart/form-data; boundary=B"},
        {"multipart to a form call", "/feed/item", "--B--\r\n", "multipart/form-data; boundary=B"},
        {"control body that is not JSON", "/_control/fail", "{{{", "application/json"},
        {"unknown path", "/nowhere/at/all", "", "application/x-www-form-urlencoded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each request carries a valid session in its header, so a missing login there cannot be
        // what gets it refused.
        const E2EBackend::Reply reply = backend.postRaw(c.path, c.body, c.contentType, {{"x-auth-session", auth}});
        // Status 0 stands for a connection that ended without a reply, as in the cut upload.
        // Malformed input has to be answered, not dropped.
        ASSERT_NE(reply.status, 0) << "a reply came";
        EXPECT_FALSE(reply.json.isEmpty()) << reply.body.constData();
        EXPECT_NE(reply.result(), 1000);
    }
    EXPECT_EQ(backend.get(QStringLiteral("/_push/subscribe")).status, 400);
    EXPECT_EQ(backend.get(QStringLiteral("/media/download_redirect")).status, 403);
    // The same backend has now taken the whole list of bad requests, and a normal call must still
    // succeed.
    EXPECT_EQ(call(QStringLiteral("/user/profile_with_weather")).result(), 1000);
}

TEST_F(Transport, TheAppsOwnRequestLayerReachesTheBackendLoggedInEitherWay)
{
    // Adds up the ended values of the stored sessions. A row with no number there counts as 0.
    const auto endedSessions = [&] {
        int ended = 0;
        for (const QJsonValue &row : backend.stored(QStringLiteral("sessions")))
            ended += row.toObject().value("ended").toInt();
        return ended;
    };
    // As a finished login leaves it: the session in the keychain, the relative in the store.
    Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
    // The keychain in memory must be set before this, or the login would be written to the
    // machine's own keychain.
    ASSERT_TRUE(backend.storeLogin());
    EXPECT_EQ(APIEnvironment::currentUserId(), relativeId);
    sendSessionDestroy();
    // The request is sent without its reply being handed to the test, so the only sign that it
    // arrived is the ended session in the backend's store.
    EXPECT_TRUE(waitUntil([&] { return endedSessions() == 1; }));

    // Through the request sources alone.
    backend.logInApp();
    sendSessionDestroy();
    // The total goes from 1 to 2, so the second request must have ended a session beyond the one
    // from the first login.
    EXPECT_TRUE(waitUntil([&] { return endedSessions() == 2; }));
    // Checks the requests of both ways of logging in at once: each one to /session/destroy must
    // have been recognised as coming from the relative.
    for (const QJsonValue &request : backend.requests()) {
        if (request.toObject().value("path").toString() == QLatin1String("/session/destroy")) {
            EXPECT_EQ(request.toObject().value("user_id").toInteger(), relativeId);
        }
    }
    // The keychain is shared by the whole process, so the replacement is taken away before other
    // tests run.
    Platform::Keychain::setShared(nullptr);
}

// Cursors are UTC instants: the zone of the machine the backend runs on must not move them, not even for an hour
// its clocks skip.
TEST(DevBackendWire, DatesReadBackAsTheInstantTheyNameInAnyLocalZone)
{
    // A null value means that TZ was not set, which differs from being set to an empty text. The
    // end of the test uses this to choose between removing the variable and writing it back.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read TZ again; changing the variable alone need not affect conversions
    // to local time.
    tzset();
    const auto utc = [](int y, int mo, int d, int h = 0, int mi = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), QTimeZone::utc()).toMSecsSinceEpoch();
    };
    // In Berlin the clocks go from 02:00 to 03:00 on 29 March 2026, so 02:30 does not exist there,
    // and on 25 October 02:30 comes twice. A reader passing through local time would shift or
    // confuse these. The last two texts carry no offset and must still be read as UTC, the bare
    // date as midnight.
    const struct Case {
        const char *name;
        QString text;
        qint64 expected;
    } cases[] = {
        {"winter", QStringLiteral("2026-01-15T12:00:00.250000+00:00"), utc(2026, 1, 15, 12, 0, 250)},
        {"hour the local clocks skip", QStringLiteral("2026-03-29T02:30:00.123000+00:00"),
         utc(2026, 3, 29, 2, 30, 123)},
        {"hour the local clocks repeat", QStringLiteral("2026-10-25T02:30:00.000"), utc(2026, 10, 25, 2, 30)},
        {"date only", QStringLiteral("2026-03-29"), utc(2026, 3, 29)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<qint64> read = DevBackend::Wire::parseDate(c.text);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.expected);
        // Writing the instant out and reading it again must give the same milliseconds, so the
        // written form has to keep the fraction, such as the 250 in the winter case.
        EXPECT_EQ(DevBackend::Wire::parseDate(DevBackend::Wire::apiDate(*read)), read);
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}
