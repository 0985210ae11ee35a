// Putting pending posts back into the upload queue, and taking them out for good.
#include "tests/support/Banners.h"
#include "tests/support/Waiting.h"

#include "Core/Model/PendingPost.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Store/PendingPostStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// The random name keeps files apart within a folder. The file is closed when it goes out of scope,
// so its bytes are on disk before the path is used.
QString fileIn(const QString &folder)
{
    const QString path = folder + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::Id128) + ".png";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("photo");
    return path;
}

PendingPostPtr add(PendingPostStatus status, const QString &path, const QString &type = QStringLiteral("image"))
{
    return PendingPost::create(QUrl::fromLocalFile(path).toString(), type, std::nullopt, status,
                               QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
}

// Looks the post up in the store again instead of trusting the pointer a test holds. Null means
// the post is gone, which is how the tests check removal.
PendingPostPtr stored(qint64 id)
{
    for (const PendingPostPtr &post : PendingPostStore::all())
        if (post->id() == id)
            return post;
    return nullptr;
}

// The store and the upload runner are shared by the whole process, so each test starts with an
// empty store and waits for the runner before it leaves.
class PendingPostQueueTest : public ::testing::Test {
protected:
    void SetUp() override { PendingPostStore::setAll({}); }
    void TearDown() override
    {
        // Nobody is logged in: the queued uploads fail at once; let the runner drain.
        waitUntil(
            [] {
                // The runner's count leaves out the post being uploaded, so an empty list alone
                // does not mean it is idle; the status has to be checked as well.
                for (const PendingPostPtr &post : PendingPostStore::all())
                    if (post->status() == PendingPostStatus::uploading)
                        return false;
                return MediaUploadTaskManager::postCount() == 0;
            },
            10s);
        // Cleared only after the wait, so that the runner is not left working on posts that have
        // been removed.
        PendingPostStore::setAll({});
    }
    QString container = FileManagerExt::containerURL().toLocalFile();
    // Stands for a place outside the app's container; Qt deletes the folder with its contents when
    // the fixture goes.
    QTemporaryDir picked;
};

TEST_F(PendingPostQueueTest, requeueAllRemovesTheSuccessfulAndQueuesEveryOtherUsablePostOnce)
{
    // These two files differ only in their folder, and that decides whether the file is deleted
    // with its post.
    const QString ownCopy = fileIn(container);
    const QString personsFile = fileIn(picked.path());
    const auto done = add(PendingPostStatus::successful, ownCopy);
    const auto donePicked = add(PendingPostStatus::successful, personsFile);
    const auto running = add(PendingPostStatus::uploading, fileIn(container));
    const auto failed = add(PendingPostStatus::failed, fileIn(container));
    const auto handedOver = add(PendingPostStatus::ombrine_pending, fileIn(container), QStringLiteral("public.image"));
    const auto unknownKind = add(PendingPostStatus::failed, fileIn(container), QStringLiteral("movie"));
    // An absent count can be told from 0, so any attempt to count a retry would show. The post was
    // stored on creation, so the change needs its own save.
    unknownKind->setRetryCount(std::nullopt);
    unknownKind->save();

    PendingPost::requeueAll();

    EXPECT_FALSE(stored(done->id()));
    EXPECT_FALSE(QFile::exists(ownCopy)) << "the app's own copy goes with the post";
    EXPECT_FALSE(stored(donePicked->id()));
    EXPECT_TRUE(QFile::exists(personsFile)) << "a file the person picked is never deleted";
    // The first queued post is running; the two others wait in the runner's list.
    EXPECT_EQ(MediaUploadTaskManager::postCount(), 2);
    EXPECT_TRUE(MediaUploadTaskManager::isPostInQueue(*failed));
    EXPECT_TRUE(MediaUploadTaskManager::isPostInQueue(*handedOver));
    EXPECT_EQ(stored(handedOver->id())->status(), PendingPostStatus::waiting);
    EXPECT_EQ(stored(failed->id())->retryCount(), 1);
    EXPECT_EQ(stored(unknownKind->id())->retryCount(), std::nullopt) << "skipped untouched";

    // A post already waiting is not queued twice.
    stored(failed->id())->requeue();
    // The first call made the count 2, and requeueing a listed post must not make it 3.
    EXPECT_EQ(MediaUploadTaskManager::postCount(), 2);
}

// A post nothing can be sent for (a movie, no file at all) used to stay waiting for good, and the upload header
// with it: it fails with its banner instead, once.
TEST_F(PendingPostQueueTest, aPostWithNothingToSendFailsWithItsBannerOnce)
{
    // Removes banners left by earlier tests, as the count below takes in every banner present.
    TestBanners::drop();
    const auto movie = add(PendingPostStatus::waiting, fileIn(container), QStringLiteral("public.movie"));
    const auto handedOverMovie =
        add(PendingPostStatus::ombrine_pending, fileIn(container), QStringLiteral("public.movie"));
    const auto noFile =
        PendingPost::create(std::nullopt, QStringLiteral("public.image"), std::nullopt, PendingPostStatus::waiting,
                            QDateTime::currentDateTimeUtc(), 0, 0, std::nullopt);
    QList<qint64> errors;
    auto &center = Platform::NotificationCenter::defaultCenter();
    // An id of -1 marks a notification that carried none, so it would show up in the comparison.
    const auto token = center.addObserver(NotificationNameExt::mediaUploadErrorWithID(),
                                          [&](const std::optional<qint64> &id) { errors.append(id.value_or(-1)); });

    // The second call meets posts that have already failed; it must not report them again.
    PendingPost::requeueAll();
    PendingPost::requeueAll();
    // The observer writes to a local list, so it must be gone before the test returns.
    center.removeObserver(token);

    for (const auto &post : {movie, handedOverMovie, noFile})
        EXPECT_EQ(stored(post->id())->status(), PendingPostStatus::failed) << post->id();
    // The list also fixes the order, which is that of creation, and a repeated report would make
    // it longer.
    EXPECT_EQ(errors, QList<qint64>({movie->id(), handedOverMovie->id(), noFile->id()}));
    EXPECT_EQ(TestBanners::texts().size(), 3) << "one banner each, not one per try";
    EXPECT_EQ(MediaUploadTaskManager::postCount(), 0);
    TestBanners::drop();
}

// One post in each of four states: the share program's goes to the queue, the successful one is
// removed, and the waiting and failed ones keep their status.
TEST_F(PendingPostQueueTest, requeueFromOmbrineQueuesOnlyWhatTheShareProgramHandedOver)
{
    const auto waiting = add(PendingPostStatus::waiting, fileIn(container));
    const auto failed = add(PendingPostStatus::failed, fileIn(container));
    const auto retry = add(PendingPostStatus::ombrine_retry, fileIn(container));
    const auto done = add(PendingPostStatus::successful, fileIn(container));

    PendingPost::requeueFromOmbrine();

    EXPECT_FALSE(stored(done->id()));
    EXPECT_EQ(stored(waiting->id())->status(), PendingPostStatus::waiting);
    EXPECT_EQ(stored(failed->id())->status(), PendingPostStatus::failed);
    EXPECT_EQ(stored(retry->id())->status(), PendingPostStatus::uploading) << "queued and started";
    // The only queued post started at once, and a running post is not counted.
    EXPECT_EQ(MediaUploadTaskManager::postCount(), 0);
}

} // namespace
