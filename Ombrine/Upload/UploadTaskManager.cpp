/*
 * Copies shared photos and movies into the container, uploads them in turn and submits the results
 * as one batch. queueUpload() ends in addUploadTask(), which creates the task, the record in
 * memory and the stored record together; resumeTasks() then works through the tasks, and once none
 * is left the batch completion leads to submitWaitingPosts(). The asynchronous callbacks carry the
 * generation they were made under and compare it on arrival, so a late one cannot alter a newer
 * share's counts. Progress and the end are announced by notifications.
 */
#include "Ombrine/Upload/UploadTaskManager.h"

#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/Log/Log.h"
#include "Core/Model/LocalMedia.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/OmbrineHandOver.h"
#include "Core/Store/PendingPostStore.h"
#include "Ombrine/Share/ShareAttachment.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Platform/Foundation/Random.h"
#include "Platform/Media/MediaAsset.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>

namespace Ombrine {

namespace {

// How often a share program that waits for its turn to submit looks again.
constexpr std::chrono::milliseconds submitRetry{100};

void post(const Platform::NotificationEvent<> &event)
{
    Platform::NotificationCenter::defaultCenter().post(event);
}

// The photo as JPEG at full quality into a file of that name that did not exist before.
bool writeJpeg(const QImage &image, const QString &path)
{
    // Coded in memory first, so that a picture which cannot be coded leaves no file behind.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (!writer.write(image))
        return false;
    QFile file(path);
    // NewOnly makes the open fail if the name was taken after it was chosen, instead of
    // overwriting the other file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // A short write, as on a full disk, would leave a truncated picture, so the file is removed
    // again.
    if (file.write(bytes) != bytes.size()) {
        file.remove();
        return false;
    }
    return true;
}

// The copy is what gets posted, so it is the copy that must read as a movie: a file can bear a movie's name and
// hold anything.
bool copyVideo(const QString &source, const QString &destination)
{
    // QFile::copy() does not overwrite, so a destination taken in the meantime counts as a failed
    // copy.
    if (!QFile::copy(source, destination))
        return false;
    if (Platform::isReadableVideo(destination))
        return true;
    QFile::remove(destination);
    return false;
}

} // namespace

QString newContainerFilePath(const QString &extension)
{
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    container.mkpath(QStringLiteral("."));
    // Draws again until a name is free: 48213 with the extension jpg gives 48213.jpg. The name is
    // checked but not reserved, which is why writeJpeg() and copyVideo() refuse a file that exists
    // by then.
    for (;;) {
        const QString path =
            container.filePath(QString::number(Platform::Random::uniform(2147483647u)) + QLatin1Char('.') + extension);
        if (!QFile::exists(path))
            return path;
    }
}

UploadTaskManager &UploadTaskManager::shared()
{
    // Created on first use and never deleted, so the callbacks that capture a plain pointer to the
    // manager stay valid until the program ends.
    static UploadTaskManager *manager = new UploadTaskManager();
    return *manager;
}

UploadTaskManager::UploadTaskManager() = default;
UploadTaskManager::~UploadTaskManager() = default;

qint64 UploadTaskManager::pendingCount() const
{
    // Of 3 records, one failed, one uploaded and one still uploading, only the last counts. An
    // uploaded record leaves this count before it has been submitted.
    return std::count_if(pendingPosts.begin(), pendingPosts.end(), [](const PendingPostPtr &post) {
        return post->status() != PendingPostStatus::ombrine_retry
               && post->status() != PendingPostStatus::ombrine_waiting_submit;
    });
}

qint64 UploadTaskManager::errorCount() const
{
    // With 4 attachments, 1 not copied, 1 failed in upload and 2 uploaded, this gives 2. If the
    // submission then fails, the 2 uploaded ones are added and it gives 4.
    return copyFailures + std::count_if(pendingPosts.begin(), pendingPosts.end(), [this](const PendingPostPtr &post) {
               return post->status() == PendingPostStatus::ombrine_retry
                      || (submissionFailed && post->status() == PendingPostStatus::ombrine_waiting_submit);
           });
}

// Each branch below ends in one call of the handler, and the screen depends on that: its worker
// thread blocks until the call comes. Failures leave through done and successes through add; both
// change to the main thread before touching the counts or lists.
void UploadTaskManager::queueUpload(const std::shared_ptr<ShareAttachment> &attachment,
                                    std::function<void(bool)> completionHandler)
{
    const quint64 share = generation;
    const auto done = [this, share, completionHandler](bool queued) {
        MainQueue::async([this, share, completionHandler, queued] {
            // A failed copy of an earlier share still gets its handler call, but is not counted
            // against the current share.
            if (!queued && share == generation)
                ++copyFailures;
            completionHandler(queued);
        });
    };
    attachment->loadLocalMedia(
        [this, attachment, done, share, completionHandler](const std::optional<LocalMedia> &media) {
            if (!media) {
                Log::error(QStringLiteral("Failed to load local media from attachment"));
                done(false);
                return;
            }
            // The record and the task are made on the main thread, where the rest of the manager's state lives.
            const auto add = [this, attachment, share, completionHandler](const QString &path, MediaType type) {
                MainQueue::async([this, attachment, share, completionHandler, path, type] {
                    // The share was cleared or cancelled while the copy was made. No record will
                    // name this file, so it is deleted here.
                    if (share != generation) {
                        QFile::remove(path);
                        completionHandler(false);
                        return;
                    }
                    addUploadTask(QUrl::fromLocalFile(path), type, attachment->caption());
                    completionHandler(true);
                });
            };
            switch (media->type) {
            case MediaType::image: {
                // Copied out because media is only a reference into this callback, while the image
                // may arrive after it has returned.
                const MediaType type = media->type;
                attachment->getImage([done, add, type](const std::optional<QImage> &image) {
                    const QString destination = newContainerFilePath(QStringLiteral("jpg"));
                    if (!image || !writeJpeg(*image, destination)) {
                        Log::error(QStringLiteral("Failed to copy local media to temporary image file location"));
                        done(false);
                        return;
                    }
                    add(destination, type);
                });
                break;
            }
            case MediaType::video: {
                const QString destination = newContainerFilePath(QStringLiteral("mov"));
                if (!copyVideo(media->fileURL.toLocalFile(), destination)) {
                    Log::error(QStringLiteral("Failed to copy local media to temporary video file location"));
                    done(false);
                    return;
                }
                add(destination, media->type);
                break;
            }
            default:
                Log::error(QStringLiteral("Cannot upload unsupported media type"));
                done(false);
                break;
            }
        });
}

void UploadTaskManager::addUploadTask(const QUrl &mediaURL, MediaType mediaType, const QString &caption)
{
    MediaUploadRequest request(APIUserContext::current(), MediaUpload(mediaURL, mediaType), UploadMediaMode::silent,
                               caption);
    auto record = std::make_shared<PendingPost>(mediaURL.toString(), rawValue(mediaType), caption,
                                                PendingPostStatus::ombrine_pending,
                                                Platform::DateFormatEnvironment::now(), 0, std::nullopt, std::nullopt);
    // Both callbacks below hold the record itself, so they can still reach it after pendingPosts
    // has been cleared; the comparison with this number makes them leave it alone then.
    const quint64 share = generation;
    const auto onError = [this, record, share](const QString &error) {
        if (share != generation)
            return;
        Log::error(QStringLiteral("addUploadTask(mediaURL:mediaType:caption:) ") + error);
        // Only in memory: the stored record stays queued for the app to upload.
        record->setStatus(PendingPostStatus::ombrine_retry);
        // The failed record is no longer pending by now. If the third of 3 uploads fails after two
        // good ones, pendingCount() is 0 and the finish follows at once, without waiting for the
        // submission of the other two.
        post(NotificationNameExt::mediaUploadIncrement());
        if (pendingCount() == 0)
            post(NotificationNameExt::mediaUploadFinish());
    };
    const auto onReceiveMedia = [this, record, share](qint64 mediaID) {
        if (share != generation)
            return;
        // Id and status are set before the save, because submitWaitingPosts() takes its records
        // from the store and skips those without an id when it builds the posts.
        record->setMediaID(mediaID);
        record->setStatus(PendingPostStatus::ombrine_waiting_submit);
        record->saveOmbrine();
        for (PendingPostPtr &entry : pendingPosts)
            if (entry->file() == record->file())
                entry = record;
        // No finish is posted here, even after the last upload: the records still have to be
        // submitted, and finishSubmission() announces the end.
        post(NotificationNameExt::mediaUploadIncrement());
    };
    auto task = BatchPostMediaUploadTask::make(std::move(request), false, std::nullopt, onReceiveMedia, onError);
    tasks.append(task);
    pendingPosts.append(record);
    // Stored before the upload starts, so the app can still find the record if this program ends
    // early.
    PendingPostStore::addOmbrinePost(record);
}

void UploadTaskManager::resumeTasks()
{
    if (cancelled)
        return;
    if (tasks.isEmpty()) {
        // Called through a copy, so that a completion which replaces or clears batchCompletion
        // does not destroy the function it is running in.
        if (const std::function<void()> completion = batchCompletion)
            completion();
        return;
    }
    // Taken from the front, so uploads run in the order in which they were queued.
    const std::shared_ptr<BatchPostMediaUploadTask> task = tasks.takeFirst();
    const std::function<void()> kept = task->finally;
    // A strong pointer held by the task's own finally would make the task keep itself alive.
    std::weak_ptr<BatchPostMediaUploadTask> weakTask = task;
    const quint64 share = generation;
    task->finally = [this, weakTask, kept, share] {
        if (auto running = weakTask.lock())
            running->finally = nullptr;
        // The next upload starts from the end of this one, which keeps them one at a time. After
        // cancel() or clearUploads() the numbers differ and the chain stops here.
        if (share == generation)
            resumeTasks();
        if (kept)
            kept();
    };
    task->resume();
}

void UploadTaskManager::clearUploads()
{
    // A callback made under generation 5 finds 6 when it returns and leaves the new share alone.
    // submitLock is not reset here: a submission still on its way needs it, and its own answer
    // releases it.
    ++generation;
    tasks.clear();
    pendingPosts.clear();
    cancelled = false;
    copyFailures = 0;
    submitted = false;
    submissionFailed = false;
}

// Keeps pendingPosts, so the counts can still be read after the share has been left. The new
// generation also stops a submission that is only waiting for its turn, as that one holds no lock
// yet.
void UploadTaskManager::cancel()
{
    ++generation;
    cancelled = true;
    tasks.clear();
    batchCompletion = nullptr;
    // A submission on its way is left to finish: cut short, nobody could tell whether its posts were made.
    if (!isSubmitting())
        MediaUploadManager::shared().cancelAll();
}

void UploadTaskManager::submitWaitingPosts()
{
    if (cancelled)
        return;
    if (!submitLock) {
        // Gives nothing while another share program holds the lock. The timer then tries again, so
        // the main thread is not blocked in the meantime.
        submitLock = OmbrineHandOver::trySubmit();
        if (!submitLock) {
            // Another share program submits; what it submits is no longer waiting when this one looks again.
            const quint64 share = generation;
            Platform::DateFormatEnvironment::singleShot(submitRetry, this, [this, share] {
                if (share == generation)
                    submitWaitingPosts();
            });
            return;
        }
    }
    // Only this share's records: one left by a share program that ended may have been submitted already, and the
    // app checks it against the person's recent posts before it is submitted again.
    PendingPostStore::List waiting = PendingPostStore::ombrineWaitingSubmit();
    waiting.removeIf([this](const PendingPostPtr &record) {
        return std::none_of(pendingPosts.begin(), pendingPosts.end(),
                            [&](const PendingPostPtr &own) { return own->file() == record->file(); });
    });
    QList<BatchPostObject> objects;
    for (const PendingPostPtr &record : waiting)
        if (record->mediaID() && record->text())
            objects.append(BatchPostObject{*record->mediaID(), *record->text()});
    // If both uploads of a share failed, nothing waits and the submission counts as gone through,
    // yet errorCount() is 2, so the screen still takes its failure path.
    if (waiting.isEmpty() || objects.isEmpty()) {
        // Nothing of this share waits (it failed): the share ends here.
        finishSubmission(true);
        return;
    }
    const quint64 share = generation;
    // The records are handed over by id only: the app's list is never written from here.
    MediaUploadManager::shared().submitPosts(
        objects, {},
        [this, waiting, share] {
            // Done before the generation is compared: the posts exist even if the person has left
            // the share, and records still marked as waiting could be submitted a second time.
            for (const PendingPostPtr &record : waiting) {
                record->setStatus(PendingPostStatus::successful);
                record->saveOmbrine();
            }
            // finishSubmission() would write its result into a newer share's flags, so a late
            // answer only releases the lock.
            if (share == generation)
                finishSubmission(true);
            else
                submitLock.reset();
            // Emitted for a share that was left as well, since the program may be waiting for this
            // answer before it quits.
            emit submissionEnded();
        },
        [this, share](const QString &error) {
            Log::error(QStringLiteral("beginUpload() Error ") + error);
            if (share == generation)
                finishSubmission(false);
            else
                submitLock.reset();
            emit submissionEnded();
        });
}

void UploadTaskManager::finishSubmission(bool succeeded)
{
    // The lock and both flags are settled before the finish is posted, because whoever hears it
    // reads isSubmitted() and errorCount() to tell success from failure.
    submitLock.reset();
    submitted = succeeded;
    submissionFailed = !succeeded;
    if (pendingCount() == 0)
        post(NotificationNameExt::mediaUploadFinish());
}

} // namespace Ombrine
