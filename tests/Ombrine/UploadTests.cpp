/*
 * Runs shares against a local backend and checks what they leave behind: records in the store,
 * notices, and posts on the backend. start() wraps providers as attachments, puts them into a
 * model and shows the progress screen, which copies, uploads and submits them and finally tells
 * its delegate. Holds, failures and cut replies are arranged before start(), so that they meet
 * that share's requests. Records that end as successful are done; those still at ombrine_pending
 * or ombrine_waiting_submit are left to the app. The last test queues attachments with the upload
 * manager directly.
 */
#include "tests/Ombrine/ShareFakes.h"
#include "tests/e2e-support/E2EBackend.h"
#include "tests/support/Queues.h"
#include "tests/support/RouteTables.h"
#include "tests/support/UITest.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Keychain/Keychain.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Store/PendingPostStore.h"
#include "Ombrine/Extension/ExtensionContext.h"
#include "Ombrine/Share/ShareAttachment.h"
#include "Ombrine/Share/ShareModel.h"
#include "Ombrine/Upload/LocalNotices.h"
#include "Ombrine/Upload/UploadControllerDelegate.h"
#include "Ombrine/Upload/UploadProgressViewController.h"
#include "Ombrine/Upload/UploadTaskManager.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/UI/UIAlertController.h"
#include "Platform/UI/UIFont.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIProgressView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Ombrine;
using namespace std::chrono_literals;

namespace {

// Counts instead of setting a flag, so that a share which reports its end twice is noticed.
struct CompletionCounter : UploadControllerDelegate {
    int completions = 0;
    void onUploadCompleted() override { ++completions; }
};

// What LocalNotices announced, kept in order of arrival so that tests can compare texts and
// number.
struct Notice {
    QString title;
    QString body;
    QString subject;
};

// Tallies the share program's records by status: three fresh ones give 3 under ombrine_pending. A
// record without a status is counted as waiting, and value() on the result gives 0 for a status
// that no record has.
QMap<PendingPostStatus, int> storedStatuses()
{
    QMap<PendingPostStatus, int> statuses;
    for (const PendingPostPtr &record : PendingPostStore::ombrineAll())
        statuses[record->status().value_or(PendingPostStatus::waiting)] += 1;
    return statuses;
}

// The share program's upload road against the local backend: the progress screen over a share of photos.
class UploadRoad : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // As in the share program: its transfers and upload records are its own.
        ProgramKindExt::setCurrent(ProgramKind::shareExtension);
        ASSERT_TRUE(backend.isRunning()) << qPrintable(backend.error());
        backend.logInApp();
        // The fresh keychain comes first and then receives the backend's own session, so that the
        // share is logged in as someone the backend knows.
        Platform::Keychain::setShared(std::make_shared<Platform::InMemoryKeychain>());
        Keychain::setSession(backend.session());
        (void)Store::current().removeAllObjects();
        // The notice centre is a singleton that outlives the fixture, and the lambda writes to a
        // member. The connection is kept so that TearDown() can cut it before that member is gone.
        noticeConnection = QObject::connect(&LocalNotices::shared(), &LocalNotices::added,
                                            [this](const QString &title, const QString &body, const QString &subject) {
                                                notices.append({title, body, subject});
                                            });
    }
    void TearDown() override
    {
        QObject::disconnect(noticeConnection);
        screen.reset();
        UITest::TearDown();
        UIFont::setFontScale(1.0);
    }

    // Gives every attachment the same caption, as the sheet does. It replaces the fixture's model
    // and screen, so both always belong to the latest share.
    void start(QList<std::shared_ptr<ItemProvider>> providers, const QString &caption)
    {
        QList<std::shared_ptr<ShareAttachment>> attachments;
        for (const auto &provider : providers)
            attachments.append(std::make_shared<ShareAttachment>(provider, caption));
        model = std::make_shared<ShareModel>(attachments);
        screen = std::make_shared<UploadProgressViewController>();
        screen->shareModel = model;
        // The screen holds the delegate only weakly; the fixture's own pointer keeps it alive.
        // Model and delegate are set before show(), as the screen starts to work once it appears.
        screen->uploadControllerDelegate = delegate;
        show(std::make_shared<UINavigationController>(screen));
    }

    QString statusLine() const { return screen->progressLabel()->text(); }

    // Colour and width both follow the number, so no two photos have the same content: photoAt(2)
    // has hue 100 and is 96 pixels wide. Asking for the same number again rewrites the same file.
    std::shared_ptr<FakeProvider> photoAt(int i)
    {
        return photo(photoFile(folder.filePath(QStringLiteral("photo-%1.jpg").arg(i)),
                               QColor::fromHsv(50 * i, 200, 200), 80 + 8 * i, 60));
    }

    E2EBackend backend;
    QTemporaryDir folder;
    std::shared_ptr<CompletionCounter> delegate = std::make_shared<CompletionCounter>();
    std::shared_ptr<ShareModel> model;
    std::shared_ptr<UploadProgressViewController> screen;
    QList<Notice> notices;
    QMetaObject::Connection noticeConnection;
    // As on a machine with one core: the road must not need a thread of Qt's own pool.
    const TestQueues::QtPoolOfOneThread oneCore;
};

class UploadRoadAtScale : public UploadRoad, public ::testing::WithParamInterface<double> { };

} // namespace

// Two holds stop the road at the points that matter: while a photo is being uploaded, and between
// the last upload and the reply to the submission. At each stop the test compares the progress
// line, the stored statuses and the delegate's count.
TEST_P(UploadRoadAtScale, ThreePhotosArePostedOnceAndSuccessComesOnlyAfterTheSubmission)
{
    UIFont::setFontScale(GetParam());
    const QString caption = QStringLiteral("Three from the garden %1").arg(GetParam());
    // The first call to photoAt(0) is made only to write the file, whose bytes are kept for
    // comparison at the end. start() writes the same picture to the same path again.
    const QByteArray original = [&] {
        photoAt(0);
        QFile file(folder.filePath("photo-0.jpg"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Both holds are set before the share starts; set later, the requests could already have gone
    // through.
    backend.holdNext(QStringLiteral("/media/upload"));
    backend.holdNext(QStringLiteral("/feed/submit_posts"));
    start({photoAt(0), photoAt(1), photoAt(2)}, caption);

    ASSERT_TRUE(waitUntil([&] { return statusLine() == "Uploading media 1 of 3"; }));
    // All three records exist while the first upload is still held, so a share cut off here loses
    // none of its photos.
    EXPECT_EQ(storedStatuses().value(PendingPostStatus::ombrine_pending), 3);
    saveScreenshot(QStringLiteral("ombrine-upload-progress-%1").arg(GetParam(), 0, 'f', 1));
    backend.release(QStringLiteral("/media/upload"));

    // Uploaded, not yet submitted: no success yet, and the screen stays.
    ASSERT_TRUE(waitUntil([&] { return storedStatuses().value(PendingPostStatus::ombrine_waiting_submit) == 3; }));
    // Makes sure the submission has reached the backend. Otherwise the missing success below could
    // simply mean that nothing had been sent yet.
    ASSERT_TRUE(waitUntil([&] { return !backend.fieldsSentTo(QStringLiteral("/feed/submit_posts")).isEmpty(); }));
    settle();
    // The line stays at the last photo: that everything is uploaded is not yet a success to show.
    EXPECT_EQ(statusLine(), "Uploading media 3 of 3");
    EXPECT_EQ(delegate->completions, 0);
    backend.release(QStringLiteral("/feed/submit_posts"));

    ASSERT_TRUE(waitUntil([&] { return statusLine() == "Success!"; }));
    EXPECT_EQ(storedStatuses().value(PendingPostStatus::successful), 3);
    EXPECT_EQ(delegate->completions, 0) << "the end comes a second after the success";
    ASSERT_TRUE(waitUntil([&] { return delegate->completions == 1; }));
    EXPECT_EQ(backend.postsWith(caption), 3);
    EXPECT_TRUE(notices.isEmpty());

    // The copies are JPEG files named as such, each its own; the person's files are untouched.
    QStringList copies;
    for (const PendingPostPtr &record : PendingPostStore::ombrineAll()) {
        // The record keeps the file as the text of a URL, so it is turned back into a local path
        // before use.
        const QString path = QUrl(*record->file()).toLocalFile();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(FileManagerExt::containerURL().toLocalFile()).absolutePath());
        EXPECT_TRUE(path.endsWith(".jpg")) << qPrintable(path);
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // Looks at how the content begins, since the .jpg ending alone would prove nothing about
        // the format.
        EXPECT_TRUE(copy.read(2) == QByteArray("\xff\xd8", 2));
        EXPECT_EQ(record->fileType(), "image");
        EXPECT_EQ(record->text(), caption);
        EXPECT_TRUE(record->mediaID());
        copies << path;
    }
    // A set drops duplicates, so two records sharing one copy would bring the size down to 2.
    EXPECT_EQ(QSet<QString>(copies.begin(), copies.end()).size(), 3);
    QFile kept(folder.filePath("photo-0.jpg"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original);
    EXPECT_GE(screen->progressView()->progress(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(FontScales, UploadRoadAtScale, ::testing::Values(1.0, 2.0));

// One photo fails at the start of its upload and the other goes through. The share still ends only
// once, with one notice that counts the single failure, and the failed photo keeps its record
// while the other is posted.
TEST_F(UploadRoad, AFailedUploadEndsOnceWithItsNoticeAndLeavesItsRecordForTheApp)
{
    backend.failNext(QStringLiteral("/media/upload_initiate"), 1, 200, 9999);
    start({photoAt(0), photoAt(1)}, QStringLiteral("one of two"));
    ASSERT_TRUE(waitUntil([&] { return delegate->completions == 1; }));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().title, "Upload failed.");
    EXPECT_EQ(notices.first().body, "1 failed. Please try again.");
    EXPECT_EQ(notices.first().subject, "upload_failed");
    // The second item is still submitted; its end is heard a second time and changes nothing.
    ASSERT_TRUE(waitUntil([&] { return storedStatuses().value(PendingPostStatus::successful) == 1; }));
    // Leaves time for a wrong second completion or notice to turn up before the counts are
    // checked.
    settle();
    EXPECT_EQ(storedStatuses().value(PendingPostStatus::ombrine_pending), 1) << "the app uploads the failed one";
    EXPECT_EQ(delegate->completions, 1);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(backend.postsWith("one of two"), 1);
}

// Two ways to end without a post. When the submission is refused, both photos are already uploaded
// and their records stay at ombrine_waiting_submit. When the provider delivers a picture in memory
// instead of a file, nothing is copied and no record is made, yet the screen still ends with its
// notice.
TEST_F(UploadRoad, AFailedSubmissionOrNothingToUploadEndsTheScreenWithItsNotice)
{
    struct Case {
        const char *what;
        // Run just before the share starts, so that a failure meant for one case cannot strike
        // another.
        std::function<void()> arrange;
        std::function<QList<std::shared_ptr<ItemProvider>>()> items;
        QString body;
        // The status to look up and how many records should have it. With 0 records the status is
        // merely one that must not occur.
        PendingPostStatus left;
        int records;
    } cases[] = {
        {"the submission fails", [&] { backend.failNext(QStringLiteral("/feed/submit_posts"), 1, 200, 9999); },
         [&] {
             return QList<std::shared_ptr<ItemProvider>>{photoAt(0), photoAt(1)};
         },
         "2 failed. Please try again.", PendingPostStatus::ombrine_waiting_submit, 2},
        {"nothing can be copied", [] {},
         [] {
             return QList<std::shared_ptr<ItemProvider>>{
                 std::make_shared<FakeProvider>(QStringList{TypeIdentifier::image}, picture(Qt::red))};
         },
         "1 failed. Please try again.", PendingPostStatus::ombrine_pending, 0},
    };
    for (const Case &c : cases) {
        (void)Store::current().removeAllObjects();
        // The cases share one fixture, so records, notices and the count of completions are set
        // back by hand.
        notices.clear();
        delegate->completions = 0;
        c.arrange();
        start(c.items(), QStringLiteral("never posted"));
        ASSERT_TRUE(waitUntil([&] { return delegate->completions == 1; }, 15s)) << c.what;
        ASSERT_EQ(notices.size(), 1) << c.what;
        EXPECT_EQ(notices.first().body, c.body) << c.what;
        // The progress line is emptied at the end, so no stale "Uploading media" stays on the
        // screen.
        EXPECT_EQ(statusLine(), "") << c.what;
        EXPECT_EQ(storedStatuses().value(c.left), c.records) << c.what;
        EXPECT_EQ(PendingPostStore::ombrineAll().size(), c.records) << c.what;
        EXPECT_EQ(backend.postsWith("never posted"), 0) << c.what;
        // Window and screen of the finished case are let go before start() builds new ones.
        window.reset();
        screen.reset();
        settle();
    }
}

TEST_F(UploadRoad, ASubmissionWhoseReplyIsCutLeavesTheAppsUploadedPostsToTheApp)
{
    // The app, beside it, has uploaded a photo and not yet submitted the batch it belongs to.
    std::optional<qint64> mediaID;
    // Uploads the app's photo with a bare task, without the progress screen, so that the backend
    // really knows the media ID that the record gets.
    MediaUploadTask::make(
        MediaUploadRequest(
            APIUserContext::current(),
            MediaUpload(QUrl::fromLocalFile(photoFile(folder.filePath("app.jpg"), Qt::darkGreen)), MediaType::image),
            UploadMediaMode::silent),
        {}, [&](const Media &media) { mediaID = media.id; })
        ->resume();
    ASSERT_TRUE(waitUntil([&] { return mediaID.has_value(); }));
    // This record belongs to the app's own list, the one all() returns further down, and not to
    // the share program's. It already has its media ID while its status is still uploading.
    const PendingPostPtr appsPost = PendingPost::create(
        QUrl::fromLocalFile(folder.filePath("app.jpg")).toString(), QStringLiteral("image"),
        QStringLiteral("the app's own"), PendingPostStatus::uploading, QDateTime::currentDateTimeUtc(), 0, 0, mediaID);

    // The backend accepts the submission but its answer is lost, so the sender cannot tell from
    // the reply whether the photo was posted.
    backend.control(QStringLiteral("cut_reply"), {{"path", "/feed/submit_posts"}});
    start({photoAt(0)}, QStringLiteral("cut from the share"));
    ASSERT_TRUE(waitUntil([&] { return delegate->completions == 1; }));
    // The share program checks its own submission against the person's recent posts, and that is all it does.
    ASSERT_TRUE(waitUntil([] { return MediaUploadContext::batchTaskIDs().isEmpty(); }, 15s));
    ASSERT_TRUE(waitUntil([] { return !MediaUploadManager::shared().isBusy(); }, 15s));
    // One post, not two: losing the reply must not lead to a second submission of the same photo.
    EXPECT_EQ(backend.postsWith("cut from the share"), 1);
    EXPECT_EQ(backend.postsWith("the app's own"), 0) << "the app submits its own batch";
    ASSERT_EQ(PendingPostStore::all().size(), 1);
    EXPECT_EQ(PendingPostStore::all().first()->status(), PendingPostStatus::uploading);
    // Empties the app's list again, so that its record does not outlast this test.
    PendingPostStore::setAll({});
}

TEST_F(UploadRoad, AShareSubmitsItsOwnPhotosAndLeavesThoseOfAnEndedShareToTheApp)
{
    // A share program killed while its submission was on its way: the backend posted it, its record still waits.
    std::optional<qint64> mediaID;
    const QString earlier = photoFile(folder.filePath("earlier.jpg"), Qt::darkBlue);
    MediaUploadTask::make(MediaUploadRequest(APIUserContext::current(),
                                             MediaUpload(QUrl::fromLocalFile(earlier), MediaType::image),
                                             UploadMediaMode::silent),
                          {}, [&](const Media &media) { mediaID = media.id; })
        ->resume();
    ASSERT_TRUE(waitUntil([&] { return mediaID.has_value(); }));
    // Submitted to the backend directly, past the record store. The post now exists although the
    // record added next still says that it waits.
    ASSERT_EQ(backend.submitPost(*mediaID, QStringLiteral("earlier share")), 1000);
    // Put into the share program's own list, where a new share finds it next to its own records.
    PendingPostStore::addOmbrinePost(std::make_shared<PendingPost>(
        QUrl::fromLocalFile(earlier).toString(), QStringLiteral("image"), QStringLiteral("earlier share"),
        PendingPostStatus::ombrine_waiting_submit, QDateTime::currentDateTimeUtc(), 0, std::nullopt, mediaID));

    start({photoAt(0)}, QStringLiteral("this share"));
    ASSERT_TRUE(waitUntil([&] { return delegate->completions == 1; }));
    EXPECT_EQ(backend.postsWith("this share"), 1);
    // Were the new share to submit every waiting record, and not just its own, this count would be
    // 2.
    EXPECT_EQ(backend.postsWith("earlier share"), 1) << "the app checks it before anything submits it again";
    // Only the earlier record still waits; that of this share has moved on.
    const PendingPostStore::List left = PendingPostStore::ombrineWaitingSubmit();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first()->text(), "earlier share");
}

// Leaving pauses the share instead of failing it: the notice asks the person to open the app, the
// running transfer is stopped and both records keep the status from which the app takes them over.
TEST_F(UploadRoad, LeavingDuringTheUploadStopsItAndLeavesTheRecordsForTheApp)
{
    // The upload is kept hanging at the backend, so that the person leaves while it is still on
    // its way.
    backend.holdNext(QStringLiteral("/media/upload"), 1, E2EBackend::Hold::arrival);
    start({photoAt(0), photoAt(1)}, QStringLiteral("left behind"));
    ASSERT_TRUE(waitUntil([&] { return PendingPostStore::ombrineAll().size() == 2; }));
    // Waits until a request has arrived and a transfer is running; leaving any earlier would not
    // show that a running one is stopped.
    ASSERT_TRUE(waitUntil([&] { return !backend.requests().isEmpty() && MediaUploadManager::shared().count() > 0; }));
    // Posting the notification stands in for the host program going to the background.
    Platform::NotificationCenter::defaultCenter().post(extensionHostDidEnterBackground());
    ASSERT_TRUE(waitUntil([&] { return delegate->completions == 1; }));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().title, "Media Upload Paused");
    EXPECT_EQ(notices.first().body, "Please open the Lorvane app to resume your media upload.");
    EXPECT_EQ(notices.first().subject, "upload_failed");

    // Nothing more goes out from here: the app uploads both records once it imports them.
    backend.release(QStringLiteral("/media/upload"));
    // Nothing announces that no more work will come, so this waits the full 2.5 seconds on a
    // condition that is never met. An upload that was wrongly carried on would show in the checks
    // below.
    waitUntil([] { return false; }, 2500ms);
    EXPECT_EQ(storedStatuses().value(PendingPostStatus::ombrine_pending), 2);
    EXPECT_EQ(MediaUploadManager::shared().count(), 0);
    EXPECT_EQ(backend.postsWith("left behind"), 0);
    EXPECT_EQ(delegate->completions, 1);
}

// A person who logged out of the app while the share sheet was open and then shares: nothing is queued, so the next
// account to log in never imports and posts these photos.
TEST_F(UploadRoad, SharingAfterLogoutQueuesNothingAndSaysToLogIn)
{
    // Offline, the screen would say so before it looks for a login.
    const RouteTables online{true};
    // Undoes the login from SetUp() before the screen opens, as if the person had logged out in
    // the meantime.
    Keychain::setSession(std::nullopt);
    start({photoAt(0)}, QStringLiteral("after logout"));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<UIAlertController *>(screen->presentedViewController().get()); }));
    const auto *alert = dynamic_cast<UIAlertController *>(screen->presentedViewController().get());
    EXPECT_EQ(alert->message(), "You must first login to Lorvane to upload media.");
    // Gives a wrongly started copy or upload the time to show itself before the record store, the
    // transfers and the backend are all checked for emptiness.
    settle();
    EXPECT_TRUE(PendingPostStore::ombrineAll().isEmpty());
    EXPECT_EQ(MediaUploadManager::shared().count(), 0);
    EXPECT_TRUE(backend.requests().isEmpty());
}

// A movie is copied byte for byte under a name of its own; a file that only bears a movie's name is not queued and
// leaves no copy.
TEST_F(UploadRoad, AVideoIsCopiedByteForByteUnderItsOwnName)
{
    const QString clip = QStringLiteral(TALVIK_MEDIA_FIXTURES "/red.mp4");
    auto &manager = UploadTaskManager::shared();
    // The manager is a singleton and its counts carry over from earlier shares. Clearing it here
    // makes the totals of 1 below exact, and clearing it at the end leaves none for the next test.
    manager.clearUploads();
    // Turns the manager's later answer into a return value. The optional tells "no answer yet"
    // from a refusal; if no answer comes in time, the wait is reported as failed and the result
    // counts as false.
    const auto queue = [&](const QString &file) {
        std::optional<bool> queued;
        manager.queueUpload(std::make_shared<ShareAttachment>(movie(file), "a clip"), [&](bool ok) { queued = ok; });
        EXPECT_TRUE(waitUntil([&] { return queued.has_value(); }));
        return queued.value_or(false);
    };
    ASSERT_TRUE(queue(clip));
    ASSERT_EQ(PendingPostStore::ombrineAll().size(), 1);
    const PendingPostPtr record = PendingPostStore::ombrineAll().first();
    const QString copy = QUrl(*record->file()).toLocalFile();
    // The copy ends in .mov although the source is an .mp4: only the bytes are taken over, not the
    // name.
    EXPECT_TRUE(copy.endsWith(".mov"));
    QFile a(clip), b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(record->fileType(), "video");
    EXPECT_EQ(record->status(), PendingPostStatus::ombrine_pending);
    EXPECT_EQ(record->retryCount(), 0);
    // Queueing only copies the file and makes the record; there is no batch yet for it to belong
    // to.
    EXPECT_FALSE(record->batchID());
    EXPECT_EQ(manager.totalCount(), 1);
    EXPECT_EQ(manager.pendingCount(), 1);

    const QString fake = folder.filePath("fake.mp4");
    {
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file exists and is not empty: 31 bytes a hundred times make 3100. What is refused is
        // therefore the content.
        file.write(QByteArray("not really a movie, just bytes\n").repeated(100));
    }
    // Listed after the good clip was queued, so its copy is part of both lists and any leftover of
    // the fake one would make them differ.
    const QStringList before = QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files);
    EXPECT_FALSE(queue(fake));
    // The refusal adds to the error count and leaves the record of the good clip alone.
    EXPECT_EQ(PendingPostStore::ombrineAll().size(), 1);
    EXPECT_EQ(manager.errorCount(), 1);
    EXPECT_EQ(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files), before) << "no copy left behind";
    manager.clearUploads();
}
