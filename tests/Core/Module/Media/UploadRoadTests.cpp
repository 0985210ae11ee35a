// The road of picked photos to feed posts against the local backend: uploads, the batch submission, its failures,
// a submission whose outcome was lost, and the tasks that upload a single media or post.
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Banners.h"
#include "tests/support/MainThreadGaps.h"
#include "tests/support/SlowKeychain.h"
#include "tests/support/Waiting.h"

#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/API/Response/Feed/FeedSubmitPostResponse.h"
#include "Core/API/Response/User/UserSetPictureResponse.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/File/File.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Module/Notification/NotificationName.h"
#include "Core/Store/AccountStorage.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/Store.h"
#include "Core/Store/User/StoreUser.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Network/TransferQueue.h"
#include "Shared/EnvConfig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

QString containerPath()
{
    return FileManagerExt::containerURL().toLocalFile();
}

// A small photo copied into the app's container, as the sharing screens do.
QUrl photo()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = containerPath() + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::Id128) + ".png";
    image.save(path, "JPEG");
    return QUrl::fromLocalFile(path);
}

std::shared_ptr<UploadTask> uploadOf(const QUrl &file, const QString &caption)
{
    MediaUploadRequest request(APIUserContext::current(), MediaUpload(file, MediaType::image), UploadMediaMode::silent,
                               caption);
    return BatchPostMediaUploadTask::make(std::move(request));
}

QStringList postTexts(E2EBackend &backend)
{
    QStringList texts;
    for (const QJsonValue &row : backend.stored(QStringLiteral("posts")))
        if (row[QStringLiteral("author_id")].toInteger() == DevBackend::Demo::relativeId)
            texts.append(row[QStringLiteral("text")].toString());
    texts.sort();
    return texts;
}

QStringList leftoverFiles()
{
    return QDir(containerPath()).entryList(QDir::Files);
}

class UploadRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        PendingPostStore::setAll({});
        before = postTexts(backend);
        MediaUploadManager::shared().resume();
    }

    QStringList newPosts() { return postTexts(backend).mid(0); }
    bool drained() { return PendingPostStore::all().isEmpty() && MediaUploadManager::shared().count() == 0; }
    // One photo uploaded whose submission the backend refuses: its pending post, with its media id, once the run
    // has ended; none when it does not end in time.
    PendingPostPtr uploadedButRefusedAtSubmit(const QString &caption)
    {
        backend.failNext(QStringLiteral("/feed/submit_posts"), 1, 200, 7701);
        MediaUploadTaskManager::post()->enqueueForBatch({uploadOf(photo(), caption)});
        const bool ended = waitUntil(
            [&] {
                return MediaUploadManager::shared().count() == 0 && !PendingPostStore::all().isEmpty()
                       && PendingPostStore::all().first()->mediaID().has_value()
                       && !MediaUploadTaskManager::postCount();
            },
            20s);
        if (!ended || !waitUntil([] { return !MediaUploadManager::shared().isBusy(); }, 20s))
            return nullptr;
        // The refusal's notices, queued on the main queue.
        settle();
        return PendingPostStore::all().value(0);
    }

    E2EBackend backend;
    QStringList before;
};

TEST_F(UploadRoadTest, aBatchBecomesOnePostPerPhotoWithItsCaptionAndLeavesNoFiles)
{
    QList<qint64> completed;
    auto &center = Platform::NotificationCenter::defaultCenter();
    auto token = center.addObserver(NotificationNameExt::mediaUploadCompleteWithID(),
                                    [&](const qint64 &id) { completed.append(id); });

    MediaUploadTaskManager::post()->enqueueForBatch(
        {uploadOf(photo(), QStringLiteral("first")), uploadOf(photo(), QStringLiteral("second"))});
    EXPECT_EQ(MediaUploadTaskManager::postCount(), 1) << "the first task starts inside the enqueue";

    ASSERT_TRUE(waitUntil([&] { return drained(); }, 20s));
    QStringList expected = before + QStringList{QStringLiteral("first"), QStringLiteral("second")};
    expected.sort();
    EXPECT_EQ(postTexts(backend), expected);
    EXPECT_EQ(completed.size(), 2);
    EXPECT_EQ(leftoverFiles(), QStringList()) << "photo copies and bodies are removed";
    center.removeObserver(token);
}

TEST_F(UploadRoadTest, aRefusedSubmissionKeepsThePostsUntilTheNextRunSubmitsThemOnce)
{
    const PendingPostPtr kept = uploadedButRefusedAtSubmit(QStringLiteral("kept"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status(), PendingPostStatus::uploading) << "never deleted as if posted";
    EXPECT_EQ(postTexts(backend), before);

    // The next activation's sweep: the post has its media id, so it is submitted without a second upload.
    const qint64 uploads = backend.stored(QStringLiteral("media")).size();
    PendingPost::requeueAll();
    ASSERT_TRUE(waitUntil([&] { return drained(); }, 20s));
    EXPECT_EQ(backend.stored(QStringLiteral("media")).size(), uploads);
    QStringList expected = before + QStringList{QStringLiteral("kept")};
    expected.sort();
    EXPECT_EQ(postTexts(backend), expected);
}

TEST_F(UploadRoadTest, anUploadReplyWithoutMediaFailsThePostAndTheRunGoesOn)
{
    backend.failNext(QStringLiteral("/media/upload"), 1, 200, 7301);
    QList<qint64> errors;
    auto &center = Platform::NotificationCenter::defaultCenter();
    auto token = center.addObserver(NotificationNameExt::mediaUploadErrorWithID(),
                                    [&](const std::optional<qint64> &id) { errors.append(id.value_or(-1)); });
    // A missing file cannot start: it fails at once and the runner goes on.
    const QUrl missing = QUrl::fromLocalFile(containerPath() + QStringLiteral("/gone.png"));
    MediaUploadTaskManager::post()->enqueueForBatch({uploadOf(photo(), QStringLiteral("refused")),
                                                     uploadOf(missing, QStringLiteral("missing")),
                                                     uploadOf(photo(), QStringLiteral("third"))});

    ASSERT_TRUE(waitUntil([&] { return PendingPostStore::countNotFailed() == 0 && errors.size() == 2; }, 20s));
    QStringList expected = before + QStringList{QStringLiteral("third")};
    expected.sort();
    EXPECT_EQ(postTexts(backend), expected);
    EXPECT_EQ(PendingPostStore::countFailed(), 2);
    for (const QString &name : leftoverFiles())
        EXPECT_FALSE(name.startsWith(QStringLiteral("SharedFile-"))) << "the failed body is deleted too";
    center.removeObserver(token);
}

TEST_F(UploadRoadTest, aSubmissionWhoseOutcomeWasLostIsCheckedBeforeAnythingIsSentAgain)
{
    // One post uploaded and submitted, but the process ended before the reply was handled: its record is left.
    const PendingPostPtr post = uploadedButRefusedAtSubmit(QStringLiteral("lost"));
    ASSERT_TRUE(post && post->mediaID());
    ASSERT_EQ(backend.submitPost(*post->mediaID(), QStringLiteral("lost")), 1000);
    MediaUploadContext::saveBatchPostItem({QStringLiteral("lost-task"),
                                           1,
                                           {{*post->mediaID(), QStringLiteral("lost")}},
                                           {post->id()},
                                           QDateTime::currentMSecsSinceEpoch() - 6000});
    // More than a page of the person's newer posts: the check pages back to find it.
    QStringList newer;
    for (int i = 0; i < 25; ++i)
        newer.append(QStringLiteral("newer %1").arg(i));
    for (const QString &text : newer)
        backend.postAs(DevBackend::Demo::relativeId, text);

    int submitErrors = 0;
    auto &center = Platform::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(NotificationNameExt::mediaUploadErrorSubmittingPosts(),
                                          [&](const Platform::Notification &) { ++submitErrors; });
    MediaUploadManager::shared().resume();
    ASSERT_TRUE(waitUntil([&] { return drained() && !MediaUploadManager::shared().isBusy(); }, 20s));
    // What the road's last work queued on the main queue.
    settle();
    center.removeObserver(token);
    QStringList expected = before + newer + QStringList{QStringLiteral("lost")};
    expected.sort();
    EXPECT_EQ(postTexts(backend), expected) << "posted once";
    EXPECT_TRUE(MediaUploadContext::batchTaskIDs().isEmpty());
    EXPECT_EQ(submitErrors, 0) << "nothing failed";
}

// The road's requests are its account's: once they have ended with it, the check of a lost submission they carried
// no longer holds the road when logout clears it, and its record stays for the next start.
TEST_F(UploadRoadTest, aCheckOfALostSubmissionEndsWithItsAccount)
{
    const PendingPostPtr post = uploadedButRefusedAtSubmit(QStringLiteral("lost with its account"));
    ASSERT_TRUE(post && post->mediaID());
    MediaUploadContext::saveBatchPostItem({QStringLiteral("lost-with-account"),
                                           1,
                                           {{*post->mediaID(), QStringLiteral("lost with its account")}},
                                           {post->id()},
                                           QDateTime::currentMSecsSinceEpoch() - 6000});
    const auto checks = [&] {
        int count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request[QStringLiteral("path")].toString() == QStringLiteral("/feed/recent");
        return count;
    };
    const int before = checks();
    // The check is taken in at once and its reply held: delayed before the backend took it in, the check came on
    // record together with its reply, which a loaded machine could have handed to the road before it was looked at.
    backend.holdNext(QStringLiteral("/feed/recent"));
    MediaUploadManager::shared().checkLostSubmits();
    ASSERT_TRUE(waitUntil([&] { return checks() > before; }, 20s));
    ASSERT_TRUE(MediaUploadManager::shared().isBusy());
    // The account ends, then logout clears the road.
    AccountStorage::resetLoggedOut();
    MediaUploadManager::shared().cancelAll();
    EXPECT_FALSE(MediaUploadManager::shared().isBusy());
    EXPECT_TRUE(MediaUploadContext::batchTaskIDs().contains(QStringLiteral("lost-with-account")));
    MediaUploadContext::deleteBatchPostItem(QStringLiteral("lost-with-account"));
    backend.release(QStringLiteral("/feed/recent"));
}

TEST_F(UploadRoadTest, aPostFoundPostedWhileItsRetryWaitsInTheQueueIsNotSubmittedAgain)
{
    const PendingPostPtr post = uploadedButRefusedAtSubmit(QStringLiteral("settled while waiting"));
    ASSERT_TRUE(post && post->mediaID());
    // Queued again, as a restart does; it waits behind other uploads.
    MediaUploadRequest request(APIUserContext::current(), MediaUpload(QUrl(*post->file()), MediaType::image),
                               UploadMediaMode::silent, post->text());
    const auto retry = BatchPostMediaUploadTask::make(post, std::move(request));
    // Meanwhile the check of a submission whose reply was lost finds it posted.
    ASSERT_EQ(backend.submitPost(*post->mediaID(), QStringLiteral("settled while waiting")), 1000);
    MediaUploadTaskManager::postsSubmitted({post->id()});

    MediaUploadTaskManager::post()->enqueueForBatch({retry});
    EXPECT_TRUE(waitUntil([&] { return drained() && !MediaUploadManager::shared().isBusy(); }, 20s));
    EXPECT_EQ(backend.postsWith(QStringLiteral("settled while waiting")), 1);
}

// A post put back into the queue while the keyring takes three seconds to hand over the session, in a program that
// keeps its items as the app does: the session is read while the main thread goes on handling events, a second tap
// on retry meanwhile queues nothing more, and the post is made once, with the session.
TEST_F(UploadRoadTest, aRequeueReadsTheSessionWithoutHoldingUpTheMainThread)
{
    const PendingPostPtr post =
        PendingPost::create(photo().toString(), QStringLiteral("image"), QStringLiteral("slow keyring"),
                            PendingPostStatus::failed, QDateTime::currentDateTimeUtc(), 0, std::nullopt, std::nullopt);
    const auto keychain = std::make_shared<SlowKeychain>(QStringLiteral(":session"), 3s);
    keychain->set(QStringLiteral("net.lorvane.talvik:session"), backend.session().toUtf8());
    const auto previous = Platform::Keychain::shared();
    Platform::Keychain::setShared(keychain);
    Keychain::keepItemsInMemory();
    APIEnvironment::setSessionTokenSource({});

    MainThreadGaps gaps([&] { return keychain->busy.load(); });
    post->requeue();
    post->requeue();
    ASSERT_TRUE(waitUntil([&] { return drained() && !MediaUploadManager::shared().isBusy(); }, 20s));
    gaps.print("a pending post queued again, a keyring that answers after 3 s");
    Keychain::keepItemsInMemory(false);
    Platform::Keychain::setShared(previous);
    EXPECT_GT(gaps.turnsWhileHeld(), 0) << "the main thread turns while the keyring takes its time";
    EXPECT_EQ(backend.postsWith(QStringLiteral("slow keyring")), 1);
}

TEST_F(UploadRoadTest, photosTheShareProgramMayHaveSubmittedBeforeItEndedArePostedOnceByTheApp)
{
    struct Case {
        QString caption;
        // The app's first activation after its start, or a later one.
        bool afterLaunch;
        // The share program's submission reached the backend before the program ended.
        bool reachedBackend;
    };
    const QList<Case> cases = {
        {QStringLiteral("handed over, posted, launch"), true, true},
        {QStringLiteral("handed over, not posted, launch"), true, false},
        {QStringLiteral("handed over, posted, activation"), false, true},
        {QStringLiteral("handed over, not posted, activation"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.caption));
        PendingPostStore::setAll({});
        // An uploaded photo in the share program's list, waiting for the submission it may have sent.
        const PendingPostPtr record = uploadedButRefusedAtSubmit(c.caption);
        ASSERT_TRUE(record && record->mediaID());
        PendingPostStore::setAll({});
        record->setStatus(PendingPostStatus::ombrine_waiting_submit);
        // Made a while ago: the backend has had its time to settle what was sent since.
        record->setLastUpdate(QDateTime::currentDateTimeUtc().addSecs(-10));
        PendingPostStore::setOmbrineAll({record});
        if (c.reachedBackend) {
            ASSERT_EQ(backend.submitPost(*record->mediaID(), c.caption), 1000);
        }

        PendingPostStore::importOmbrinePosts();
        if (c.afterLaunch) {
            MediaUploadManager::shared().resume();
            PendingPost::requeueAll();
        } else {
            PendingPost::requeueFromOmbrine();
        }
        EXPECT_TRUE(waitUntil([&] { return drained() && !MediaUploadManager::shared().isBusy(); }, 20s));
        EXPECT_EQ(backend.postsWith(c.caption), 1) << "posted once, with its caption";
        EXPECT_TRUE(MediaUploadContext::batchTaskIDs().isEmpty());
    }
}

TEST_F(UploadRoadTest, aSubmissionBodyLeftByAProgramKilledBeforeItWasQueuedIsDeletedAtTheNextStart)
{
    // Written, and the process ended before the transfer was journaled: it holds the captions.
    const QString left = TemporaryFile().url().toLocalFile();
    QFile file(left);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("posts=%5B%7B%22text%22%3A%22a%20caption%22%7D%5D");
    file.close();
    MediaUploadManager::shared().resume();
    EXPECT_FALSE(QFile::exists(left));
}

TEST_F(UploadRoadTest, theShareProgramsTransfersAndTheBodyItIsWritingAreLeftToIt)
{
    // The share program, running beside the app: a transfer of its own on its way, and a body not yet journaled.
    QLockFile running(containerPath() + QStringLiteral("/.uploader-share-program.lock"));
    running.setStaleLockTime(0);
    ASSERT_TRUE(running.tryLock(0));
    const auto bodyFile = [] {
        const QString path = SharedFile().url().toLocalFile();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("--body--");
        return path;
    };
    const QString beingWritten = bodyFile();
    const QString journaled = bodyFile();
    backend.holdNext(QStringLiteral("/feed/submit_posts"));
    Platform::TransferQueue shareQueue(Store::current().databasePath(), QStringLiteral("ombrine"));
    Platform::TransferTask task;
    task.kind = QStringLiteral("submitPosts");
    task.bodyFiles = {journaled};
    task.destination = QUrl(backend.origin() + QStringLiteral("/feed/submit_posts"));
    task.repeatable = false;
    ASSERT_FALSE(shareQueue.enqueue(task).isEmpty());

    MediaUploadManager::shared().resume();
    EXPECT_EQ(MediaUploadManager::shared().count(), 0) << "the app does not take up the share program's transfer";
    EXPECT_EQ(shareQueue.count(), 1);
    EXPECT_TRUE(QFile::exists(journaled));
    EXPECT_TRUE(QFile::exists(beingWritten));

    // Once the share program has ended, a body it never journaled is left over.
    running.unlock();
    MediaUploadManager::shared().resume();
    EXPECT_FALSE(QFile::exists(beingWritten));
    EXPECT_TRUE(QFile::exists(journaled));
    shareQueue.cancelAll();
    backend.release(QStringLiteral("/feed/submit_posts"));
    QFile::remove(journaled);
}

TEST_F(UploadRoadTest, bodiesAShareProgramKilledBeforeJournalingThemAreDeletedAtTheNextHandOver)
{
    // A share program that has ended, killed after writing its bodies and before journaling them.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const QString endedID = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    const auto written = [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("session=secret&caption=a%20caption");
        return path;
    };
    const QString leftBody = written(SharedFile(QStringLiteral("body-%1-left").arg(endedID)).url().toLocalFile());
    const QString leftSubmission =
        written(TemporaryFile(QStringLiteral("TemporaryFile-body-%1-left").arg(endedID)).url().toLocalFile());
    // What the app writes meanwhile: a body on its way to its own queue, and a copy a pending post needs.
    const QString ownBody = written(SharedFile::body().url().toLocalFile());
    const QString copy = written(SharedFile(QStringLiteral("copy.jpg")).url().toLocalFile());

    MediaUploadManager::shared().dropEndedShareTransfers();
    EXPECT_FALSE(QFile::exists(leftBody));
    EXPECT_FALSE(QFile::exists(leftSubmission));
    EXPECT_TRUE(QFile::exists(ownBody));
    EXPECT_TRUE(QFile::exists(copy));
    QFile::remove(ownBody);
    QFile::remove(copy);
}

// The two task kinds that do their own upload from start to end: the plain media upload, which hands on the progress
// and the stored media, and the single post, which submits itself.
class SingleUploadTaskTest : public UploadRoadTest {
protected:
    struct Outcome {
        std::optional<Media> media;
        // Status of the pending post when the submission was reported.
        std::optional<PendingPostStatus> statusAtCompletion;
        std::optional<QString> error;
        QList<float> progress;
        int progressAtCompletion = -1;
        QStringList banners;
        int finallies = 0;
        // Callbacks that came after the finish action.
        int late = 0;
    };

    static MediaUploadRequest requestOf(const QUrl &file, const QString &caption = {})
    {
        return MediaUploadRequest(APIUserContext::current(), MediaUpload(file, MediaType::image),
                                  UploadMediaMode::silent, caption.isEmpty() ? std::nullopt : std::optional(caption));
    }

    // Waits as waitUntil does, moving the clock on by a tenth of a second at every turn that finds the condition
    // false: the settle before a lost submission is checked, and the clean-up after a submission, pass at once.
    static bool waitMovingClock(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
    {
        return waitUntil(
            [&] {
                if (condition())
                    return true;
                Platform::DateFormatEnvironment::setNow(Platform::DateFormatEnvironment::now());
                Platform::DateFormatEnvironment::advance(100ms);
                Platform::DateFormatEnvironment::setNow(std::nullopt);
                return false;
            },
            timeout);
    }

    // Runs the task to its end; the outcome is recorded by the callbacks `make` was given.
    static void run(const std::shared_ptr<UploadTask> &task, const std::shared_ptr<Outcome> &outcome)
    {
        task->resume();
        waitUntil([&] { return outcome->finallies > 0; }, 20s);
        // Late callbacks could only come from work still on its way.
        waitUntil([] { return !MediaUploadManager::shared().isBusy(); }, 20s);
        settle();
    }

    std::shared_ptr<PostMediaUploadTask> postTask(const std::shared_ptr<Outcome> &outcome, const QString &caption)
    {
        return PostMediaUploadTask::make(
            requestOf(photo(), caption),
            [outcome](const FeedSubmitPostResponse &) {
                outcome->late += outcome->finallies;
                const PendingPostPtr post = PendingPostStore::all().value(0);
                outcome->statusAtCompletion = post ? std::optional(post->status()) : std::nullopt;
            },
            [outcome](const QString &error) {
                outcome->late += outcome->finallies;
                outcome->error = error;
                outcome->banners = TestBanners::texts();
            },
            [outcome] { ++outcome->finallies; });
    }

    int calls(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request[QStringLiteral("path")].toString() == path;
        return count;
    }
};

TEST_F(SingleUploadTaskTest, aMediaTaskHandsOnItsProgressThenTheStoredMediaAndPostsNothing)
{
    QList<float> statuses;
    auto &center = Platform::NotificationCenter::defaultCenter();
    auto token = center.addObserver(NotificationNameExt::mediaUploadStatus(),
                                    [&](const float &status) { statuses.append(status); });
    const QStringList files = leftoverFiles();
    auto outcome = std::make_shared<Outcome>();
    const QUrl file = photo();
    run(MediaUploadTask::make(
            requestOf(file), [outcome](float fraction) { outcome->progress.append(fraction); },
            [outcome](const Media &media) {
                outcome->media = media;
                outcome->progressAtCompletion = int(outcome->progress.size());
            },
            [outcome](const QString &error) { outcome->error = error; }, [outcome] { ++outcome->finallies; }),
        outcome);
    center.removeObserver(token);

    ASSERT_TRUE(outcome->media) << qPrintable(outcome->error.value_or(QString()));
    EXPECT_EQ(outcome->finallies, 1);
    bool stored = false;
    for (const QJsonValue &row : backend.stored(QStringLiteral("media")))
        stored = stored || row[QStringLiteral("id")].toInteger() == outcome->media->id;
    EXPECT_TRUE(stored) << "the media handed on is the one the backend keeps";
    ASSERT_FALSE(outcome->progress.isEmpty());
    EXPECT_EQ(outcome->progressAtCompletion, outcome->progress.size()) << "progress comes before the media";
    EXPECT_FLOAT_EQ(outcome->progress.last(), 1.0f);
    EXPECT_TRUE(std::is_sorted(outcome->progress.begin(), outcome->progress.end()));
    EXPECT_EQ(statuses, outcome->progress) << "the screens hear of the same progress";
    EXPECT_TRUE(PendingPostStore::all().isEmpty()) << "no pending post";
    EXPECT_EQ(postTexts(backend), before);
    EXPECT_TRUE(QFile::remove(file.toLocalFile())) << "the file given is left to its owner";
    EXPECT_EQ(leftoverFiles(), files) << "the body is removed";
}

TEST_F(SingleUploadTaskTest, aPostTaskSubmitsItsOnePostOnceThenTakesItsPendingPostOutOfTheQueue)
{
    QList<qint64> started;
    QList<qint64> completed;
    auto &center = Platform::NotificationCenter::defaultCenter();
    const auto start = center.addObserver(NotificationNameExt::mediaUploadStartWithID(),
                                          [&](const std::optional<qint64> &id) { started.append(id.value_or(-1)); });
    const auto complete = center.addObserver(NotificationNameExt::mediaUploadCompleteWithID(),
                                             [&](const qint64 &id) { completed.append(id); });
    const QStringList files = leftoverFiles();
    auto outcome = std::make_shared<Outcome>();
    const auto task = postTask(outcome, QStringLiteral("single"));
    ASSERT_TRUE(task->pendingPost());
    const qint64 id = task->pendingPost()->id();
    ASSERT_EQ(PendingPostStore::all().size(), 1);
    EXPECT_EQ(PendingPostStore::all().first()->status(), PendingPostStatus::waiting) << "stored before it runs";

    run(task, outcome);
    ASSERT_TRUE(outcome->statusAtCompletion) << qPrintable(outcome->error.value_or(QString()));
    EXPECT_EQ(*outcome->statusAtCompletion, PendingPostStatus::successful);
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(outcome->finallies, 1);
    EXPECT_EQ(outcome->late, 0);
    ASSERT_TRUE(waitUntil([&] { return drained(); }, 20s));
    center.removeObserver(start);
    center.removeObserver(complete);

    QStringList expected = before + QStringList{QStringLiteral("single")};
    expected.sort();
    EXPECT_EQ(postTexts(backend), expected) << "posted once, with its caption";
    EXPECT_EQ(calls(QStringLiteral("/feed/submit_posts")), 0) << "it is no batch";
    EXPECT_EQ(started, QList<qint64>{id});
    EXPECT_EQ(completed, QList<qint64>{id});
    EXPECT_TRUE(MediaUploadContext::batchTaskIDs().isEmpty());
    EXPECT_EQ(leftoverFiles(), files) << "photo copy and bodies are removed";
}

TEST_F(SingleUploadTaskTest, eachFailureFailsThePostOnceWithoutPostingAndKeepsAnUploadedMediaForTheNextTry)
{
    struct Case {
        QString name;
        QString path;
        QJsonObject fault;
        // Uploaded before the failure: a later try submits it without a second upload.
        bool mediaKept;
        QStringList banners;
    };
    const QString foreign =
        QStringLiteral("{\"result\":1000,\"location\":\"https://elsewhere.example/media/upload/x\"}");
    const QList<Case> cases = {
        {QStringLiteral("no location"), QStringLiteral("/media/upload_initiate"), {{"result", 1010}}, false, {}},
        {QStringLiteral("a location not ours"),
         QStringLiteral("/media/upload_initiate"),
         {{"status", 200}, {"body", foreign}},
         false,
         {}},
        {QStringLiteral("an upload reply without media"),
         QStringLiteral("/media/upload"),
         {{"result", 7301}},
         false,
         {}},
        {QStringLiteral("a refused submission"),
         QStringLiteral("/feed/submit_post"),
         {{"result", 7701}},
         true,
         {QStringLiteral("Upload failed. Please try again later.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        PendingPostStore::setAll({});
        TestBanners::drop();
        QJsonObject fault = c.fault;
        fault.insert(QStringLiteral("path"), c.path);
        backend.control(QStringLiteral("fail"), fault);
        QList<std::optional<qint64>> errors;
        auto &center = Platform::NotificationCenter::defaultCenter();
        const auto token = center.addObserver(NotificationNameExt::mediaUploadErrorWithID(),
                                              [&](const std::optional<qint64> &postID) { errors.append(postID); });

        auto outcome = std::make_shared<Outcome>();
        const auto task = postTask(outcome, c.name);
        const qint64 id = task->pendingPost()->id();
        run(task, outcome);
        center.removeObserver(token);

        EXPECT_TRUE(outcome->error);
        EXPECT_FALSE(outcome->statusAtCompletion);
        EXPECT_EQ(outcome->finallies, 1);
        EXPECT_EQ(outcome->late, 0);
        EXPECT_EQ(outcome->banners, c.banners);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first(), id);
        const PendingPostPtr post = PendingPostStore::all().value(0);
        ASSERT_TRUE(post);
        EXPECT_EQ(post->status(), PendingPostStatus::failed);
        EXPECT_EQ(post->mediaID().has_value(), c.mediaKept);
        EXPECT_EQ(postTexts(backend), before);
        EXPECT_TRUE(MediaUploadContext::batchTaskIDs().isEmpty());
        post->removeFromQueue();
    }
}

TEST_F(SingleUploadTaskTest, aSubmissionWhoseReplyIsCutIsCheckedSoThatARetryPostsEachPhotoOnce)
{
    struct Case {
        QString name;
        QString path;
        QStringList captions;
        // The first check cannot reach the backend: the retry checks again before anything is submitted.
        bool checkFailsOnce;
        // What goes out in place of the handled call's reply (a proxy's answer); none cuts the connection.
        std::optional<std::pair<int, QString>> replacedBy = std::nullopt;
    };
    const QList<Case> cases = {
        {QStringLiteral("a batch"),
         QStringLiteral("/feed/submit_posts"),
         {QStringLiteral("cut one"), QStringLiteral("cut two")},
         false},
        {QStringLiteral("a single post"), QStringLiteral("/feed/submit_post"), {QStringLiteral("cut single")}, false},
        {QStringLiteral("a batch whose first check fails"),
         QStringLiteral("/feed/submit_posts"),
         {QStringLiteral("cut unchecked")},
         true},
        {QStringLiteral("a batch answered by a proxy's error page"),
         QStringLiteral("/feed/submit_posts"),
         {QStringLiteral("gateway one"), QStringLiteral("gateway two")},
         false,
         std::pair(502, QStringLiteral("<html><body>502 Bad Gateway</body></html>"))},
        {QStringLiteral("a single post answered by a gateway time-out without a body"),
         QStringLiteral("/feed/submit_post"),
         {QStringLiteral("gateway single")},
         false,
         std::pair(504, QString())},
        {QStringLiteral("a batch whose success reply is not JSON"),
         QStringLiteral("/feed/submit_posts"),
         {QStringLiteral("garbled one")},
         false,
         std::pair(200, QStringLiteral("<html>OK</html>"))},
        {QStringLiteral("a single post whose success reply is empty"),
         QStringLiteral("/feed/submit_post"),
         {QStringLiteral("empty single")},
         false,
         std::pair(200, QString())},
        {QStringLiteral("a batch whose success reply is cut short"),
         QStringLiteral("/feed/submit_posts"),
         {QStringLiteral("truncated one")},
         false,
         std::pair(200, QStringLiteral("{\"resu"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        PendingPostStore::setAll({});
        const QStringList previous = postTexts(backend);
        backend.control(QStringLiteral("clear_requests"));
        QJsonObject fault{{"path", c.path}};
        if (c.replacedBy) {
            fault.insert("status", c.replacedBy->first);
            fault.insert("body", c.replacedBy->second);
        }
        backend.control(QStringLiteral("cut_reply"), fault);
        if (c.checkFailsOnce)
            backend.failNext(QStringLiteral("/feed/recent"), 1, 200, 7301);

        auto outcome = std::make_shared<Outcome>();
        if (c.path == QLatin1String("/feed/submit_post")) {
            postTask(outcome, c.captions.first())->resume();
        } else {
            QList<std::shared_ptr<UploadTask>> uploads;
            for (const QString &caption : c.captions)
                uploads.append(uploadOf(photo(), caption));
            MediaUploadTaskManager::post()->enqueueForBatch(uploads);
        }
        // Sent, reply lost: the record is kept as a process death leaves it.
        EXPECT_TRUE(waitMovingClock(
            [&] { return MediaUploadManager::shared().count() == 0 && !MediaUploadContext::batchTaskIDs().isEmpty(); },
            20s));
        if (c.checkFailsOnce) {
            ASSERT_TRUE(waitMovingClock([] { return !MediaUploadManager::shared().isBusy(); }, 20s));
            EXPECT_FALSE(MediaUploadContext::batchTaskIDs().isEmpty()) << "undecided, so kept";
        }

        PendingPost::requeueAll();
        ASSERT_TRUE(waitMovingClock([&] { return drained() && !MediaUploadManager::shared().isBusy(); }, 30s));
        QStringList expected = previous + c.captions;
        expected.sort();
        EXPECT_EQ(postTexts(backend), expected) << "each posted once, with its caption";
        EXPECT_EQ(calls(QStringLiteral("/feed/submit_posts")) + calls(QStringLiteral("/feed/submit_post")), 1)
            << "never submitted again";
        EXPECT_TRUE(MediaUploadContext::batchTaskIDs().isEmpty());
    }
}

// A 200 whose body cannot be read says nothing of whether the backend made the posts: whether it made them or not, the
// recent posts are checked before the media ids go out again, each photo is posted once, and the person is told of a
// failure once at most.
TEST_F(SingleUploadTaskTest, aSubmissionAnsweredWithAnEmptyBodyPostsEachPhotoOnceWithOneBannerAtMost)
{
    struct Case {
        QString name;
        QString path;
        // "cut_reply": the backend posts, then answers with the empty body; "fail": it answers so without posting.
        QString control;
        int submissions;
    };
    const QList<Case> cases = {
        {QStringLiteral("a batch posted"), QStringLiteral("/feed/submit_posts"), QStringLiteral("cut_reply"), 1},
        {QStringLiteral("a batch not posted"), QStringLiteral("/feed/submit_posts"), QStringLiteral("fail"), 2},
        {QStringLiteral("a single post posted"), QStringLiteral("/feed/submit_post"), QStringLiteral("cut_reply"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        PendingPostStore::setAll({});
        TestBanners::drop();
        backend.control(QStringLiteral("clear_requests"));
        backend.control(c.control, {{"path", c.path}, {"status", 200}, {"body", ""}});
        const QString caption = QStringLiteral("empty reply: ") + c.name;
        auto outcome = std::make_shared<Outcome>();
        if (c.path == QLatin1String("/feed/submit_post"))
            postTask(outcome, caption)->resume();
        else
            MediaUploadTaskManager::post()->enqueueForBatch({uploadOf(photo(), caption)});
        ASSERT_TRUE(waitMovingClock(
            [&] {
                return backend.postsWith(caption) == 1 && MediaUploadContext::batchTaskIDs().isEmpty()
                       && !MediaUploadManager::shared().isBusy() && MediaUploadManager::shared().count() == 0;
            },
            30s));
        // Whatever the run still had to do with it has been done.
        PendingPost::requeueAll();
        ASSERT_TRUE(waitMovingClock(
            [&] { return !MediaUploadManager::shared().isBusy() && !MediaUploadTaskManager::isRunning(); }, 30s));
        EXPECT_EQ(backend.postsWith(caption), 1);
        EXPECT_EQ(calls(QStringLiteral("/feed/submit_posts")) + calls(QStringLiteral("/feed/submit_post")),
                  c.submissions);
        EXPECT_LE(TestBanners::texts().size(), 1) << qPrintable(TestBanners::texts().join(QLatin1Char('|')));
        PendingPostStore::setAll({});
    }
}

// A new profile photo: uploaded on the profile runner, then made the person's picture.
class ProfileUploadTest : public ::testing::Test {
protected:
    struct Outcome {
        std::optional<QString> mediaKey;
        std::optional<QString> error;
        int finallies = 0;
        QStringList banners;
    };

    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        ASSERT_TRUE(backend.storeLogin());
        MediaUploadManager::shared().resume();
    }
    void TearDown() override { Platform::Keychain::setShared(nullptr); }

    Outcome upload()
    {
        auto outcome = std::make_shared<Outcome>();
        MediaUploadRequest request(APIUserContext::current(), MediaUpload(photo(), MediaType::image),
                                   UploadMediaMode::silent);
        MediaUploadTaskManager::profile()->enqueueTask(ProfileMediaUploadTask::make(
            std::move(request), [outcome](const UserSetPictureResponse &reply) { outcome->mediaKey = reply.mediaKey; },
            [outcome](const QString &error) {
                outcome->error = error;
                // A banner is on its way until a later turn of the main queue.
                outcome->banners.append(TestBanners::texts());
            },
            [outcome] { ++outcome->finallies; }));
        waitUntil([&] { return outcome->finallies > 0; }, 20s);
        // Late callbacks could only come from work still on its way.
        waitUntil([] { return !MediaUploadManager::shared().isBusy(); }, 20s);
        settle();
        return *outcome;
    }

    int calls(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &request : backend.requests())
            count += request[QStringLiteral("path")].toString() == path;
        return count;
    }

    E2EBackend backend;
};

TEST_F(ProfileUploadTest, anUploadedPhotoBecomesThePersonsPictureEverywhereAndNothingIsSubmitted)
{
    int reloads = 0;
    int submitErrors = 0;
    auto &center = Platform::NotificationCenter::defaultCenter();
    const auto reload =
        center.addObserver(NotificationNameExt::reloadProfilePhoto(), [&](const Platform::Notification &) {
            EXPECT_EQ(Store::User::current()->mediaKey(), Keychain::mediaKey()) << "the user carries it first";
            ++reloads;
        });
    const auto submit = center.addObserver(NotificationNameExt::mediaUploadErrorSubmittingPosts(),
                                           [&](const Platform::Notification &) { ++submitErrors; });

    const Outcome outcome = upload();
    center.removeObserver(reload);
    center.removeObserver(submit);
    ASSERT_TRUE(outcome.mediaKey) << qPrintable(outcome.error.value_or(QString()));
    EXPECT_EQ(outcome.finallies, 1);
    EXPECT_EQ(Keychain::mediaKey(), outcome.mediaKey);
    EXPECT_EQ(Store::User::current()->mediaKey(), outcome.mediaKey);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(submitErrors, 0);
    EXPECT_EQ(calls(QStringLiteral("/feed/submit_posts")), 0);
    const QJsonArray users = backend.stored(QStringLiteral("users"));
    bool stored = false;
    for (const QJsonValue &row : users)
        if (row[QStringLiteral("id")].toInteger() == DevBackend::Demo::relativeId)
            stored =
                QJsonDocument::fromJson(row[QStringLiteral("json")].toString().toUtf8())[QStringLiteral("media_key")]
                == QJsonValue(*outcome.mediaKey);
    EXPECT_TRUE(stored);
}

TEST_F(ProfileUploadTest, eachFailureIsReportedOnceThenFinishesAndChangesNoPicture)
{
    struct Case {
        QString path;
        // What the backend answers instead.
        QJsonObject fault;
        QStringList banners;
        int setPictureCalls;
    };
    const QList<Case> cases = {
        {QStringLiteral("/media/upload_initiate"), {{"result", 1010}}, {}, 0},
        {QStringLiteral("/user/set_picture"),
         {{"result", 6705}},
         {QStringLiteral("The selected media is not an image.")},
         1},
        {QStringLiteral("/user/set_picture"), {{"result", 6703}}, {QStringLiteral("Unable to save profile photo.")}, 1},
        // No result code to read: nothing to tell the person.
        {QStringLiteral("/user/set_picture"), {{"status", 502}, {"body", "Bad Gateway"}}, {}, 1},
    };
    const std::optional<QString> before = Keychain::mediaKey();
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.path + QJsonDocument(c.fault).toJson(QJsonDocument::Compact)));
        backend.control(QStringLiteral("clear_requests"));
        TestBanners::drop();
        QJsonObject fault = c.fault;
        fault.insert(QStringLiteral("path"), c.path);
        backend.control(QStringLiteral("fail"), fault);
        const Outcome outcome = upload();
        EXPECT_FALSE(outcome.mediaKey);
        EXPECT_TRUE(outcome.error);
        EXPECT_EQ(outcome.finallies, 1);
        EXPECT_EQ(outcome.banners, c.banners);
        EXPECT_EQ(calls(QStringLiteral("/user/set_picture")), c.setPictureCalls);
        EXPECT_EQ(Keychain::mediaKey(), before);
    }
}

TEST(UploadLocationTest, theSessionGoesOnlyToOurHostsOverHttpsOrDevelopmentLoopback)
{
    const QUrl main(EnvConfig::baseUrlTessaly());
    struct Case {
        QString location;
        bool trusted;
    };
    const QString host = main.host();
    const bool loopbackMain = main.scheme() == QLatin1String("http");
    const QList<Case> cases = {
        {QStringLiteral("https://") + host + QStringLiteral("/media/upload/x"), true},
        {QStringLiteral("https://elsewhere.example/media/upload/x"), false},
        {QStringLiteral("ftp://") + host + QStringLiteral("/x"), false},
        {QStringLiteral("not a url"), false},
        {QStringLiteral("http://") + host + QStringLiteral("/media/upload/x"), loopbackMain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isTrustedUploadLocation(QUrl(c.location)), c.trusted) << qPrintable(c.location);
}

} // namespace
