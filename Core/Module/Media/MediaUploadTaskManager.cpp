/*
 * Runs upload tasks one after another and turns what they uploaded into posts. runNext takes a
 * task, wraps its finish action in one that calls runNext again, and resumes it, so the end of one
 * upload starts the next. When a batch run is out of tasks, batchCompletion submits the uploaded
 * posts found in PendingPostStore; postsSubmitted then settles the posts of a successful
 * submission. The weak runner slots and the clean-up count are globals without a lock, so calls
 * have to come from one thread.
 */
#include "Core/Module/Media/MediaUploadTaskManager.h"

#include "Core/Localization/Categories/Share.h"
#include "Core/Log/Log.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Module/Notification/Notifiable.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/PendingPostStore.h"

namespace {

std::weak_ptr<MediaUploadTaskManager> &postRunner()
{
    static std::weak_ptr<MediaUploadTaskManager> runner;
    return runner;
}

std::weak_ptr<MediaUploadTaskManager> &profileRunner()
{
    static std::weak_ptr<MediaUploadTaskManager> runner;
    return runner;
}

// Clean-ups scheduled after successful submissions and not yet done.
int pendingCleanUps = 0;

void submissionFailed()
{
    NotificationCenterExt::post(NotificationNameExt::mediaUploadErrorSubmittingPosts());
    MainQueue::async([] {
        (new Banner(LocalizedString::Share::Error::uploading()))->present(nullptr);
        NotificationCenterExt::post(NotificationNameExt::mediaUploadErrorSubmittingPosts());
    });
}

} // namespace

std::shared_ptr<MediaUploadTaskManager> MediaUploadTaskManager::post()
{
    if (auto runner = postRunner().lock())
        return runner;
    // The constructor is private, which rules out make_shared. Until a task has been started, the
    // returned pointer alone keeps a fresh runner alive, as the slot is weak.
    std::shared_ptr<MediaUploadTaskManager> runner(new MediaUploadTaskManager());
    postRunner() = runner;
    return runner;
}

std::shared_ptr<MediaUploadTaskManager> MediaUploadTaskManager::profile()
{
    if (auto runner = profileRunner().lock())
        return runner;
    std::shared_ptr<MediaUploadTaskManager> runner(new MediaUploadTaskManager());
    profileRunner() = runner;
    return runner;
}

void MediaUploadTaskManager::enqueueTask(const std::shared_ptr<UploadTask> &task)
{
    enqueueTasks({task});
}

void MediaUploadTaskManager::enqueueTasks(const QList<std::shared_ptr<UploadTask>> &list)
{
    enqueue(list, false);
}

void MediaUploadTaskManager::enqueueForBatch(const QList<std::shared_ptr<UploadTask>> &list)
{
    enqueue(list, true);
}

void MediaUploadTaskManager::enqueue(const QList<std::shared_ptr<UploadTask>> &list, bool batch)
{
    // The list is present but empty while the last task runs, so presence is tested, not
    // emptiness: with A and B enqueued and B running, a new C is appended and follows B. Appended
    // tasks run under the batch flag the run was started with.
    if (tasks) {
        tasks->append(list);
        return;
    }
    tasks = list;
    runNext(batch);
}

void MediaUploadTaskManager::runNext(bool batch)
{
    if (!tasks || tasks->isEmpty()) {
        // The run is over; a later enqueue on this runner starts a new one.
        tasks.reset();
        if (batch)
            batchCompletion();
        MediaUploadManager::shared().workEnded();
        return;
    }
    const std::shared_ptr<UploadTask> task = tasks->takeFirst();
    const std::function<void()> own = task->finally;
    // The task stores the action below, so a strong pointer to the task inside it would be a
    // cycle.
    std::weak_ptr<UploadTask> weakTask = task;
    auto self = shared_from_this();
    task->finally = [weakTask, self, own, batch] {
        if (auto running = weakTask.lock())
            running->finally = nullptr;
        // Comes before the creator's own action: the next task is started, or the run is closed,
        // first. Tasks which that action enqueues after the last one therefore start a new run.
        self->runNext(batch);
        if (own)
            own();
    };
    task->resume();
}

bool MediaUploadTaskManager::isRunning()
{
    return !postRunner().expired() || !profileRunner().expired() || pendingCleanUps > 0;
}

int MediaUploadTaskManager::postCount()
{
    const auto runner = postRunner().lock();
    return runner && runner->tasks ? int(runner->tasks->size()) : 0;
}

bool MediaUploadTaskManager::isPostInQueue(const PendingPost &pendingPost)
{
    const auto runner = postRunner().lock();
    if (!runner || !runner->tasks)
        return false;
    // The running task has already left the list. Waiting tasks of other kinds are passed over,
    // even one with the same pending post.
    for (const std::shared_ptr<UploadTask> &task : *runner->tasks) {
        const auto batchTask = std::dynamic_pointer_cast<BatchPostMediaUploadTask>(task);
        if (batchTask && batchTask->pendingPost() && batchTask->pendingPost()->id() == pendingPost.id())
            return true;
    }
    return false;
}

void MediaUploadTaskManager::batchCompletion()
{
    // Uploaded and not yet submitted; a submission whose outcome is still unknown keeps its media ids until its check
    // has settled them, and submits the rest itself.
    MediaUploadManager::shared().checkLostSubmits();
    const QSet<qint64> inFlight = MediaUploadContext::mediaIDsInFlight();
    QList<BatchPostObject> objects;
    QList<qint64> ids;
    bool heldBack = false;
    // Goes through the whole store, not just this run's posts. With media ids 7, 8 and 9 uploading
    // and 8 in flight, 7 and 9 are submitted and 8 is held back. Each post adds one entry to both
    // lists, so their indexes match.
    for (const PendingPostPtr &post : PendingPostStore::all()) {
        if (post->status() != PendingPostStatus::uploading || !post->mediaID())
            continue;
        if (inFlight.contains(*post->mediaID())) {
            heldBack = true;
            continue;
        }
        objects.append({*post->mediaID(), post->text().value_or(QString())});
        ids.append(post->id());
    }
    // Nothing fails while a check is still to settle the posts held back.
    if (objects.isEmpty() && heldBack)
        return;
    if (objects.isEmpty()) {
        Log::error(QStringLiteral("Error: Trying to call submitPosts but no pending posts found"));
        submissionFailed();
        return;
    }
    MediaUploadManager::shared().submitPosts(objects, ids, {}, [](const QString &error) {
        Log::error(error);
        submissionFailed();
    });
}

void MediaUploadTaskManager::postsSubmitted(const QList<qint64> &pendingPostIDs)
{
    for (const PendingPostPtr &post : PendingPostStore::all()) {
        if (!pendingPostIDs.contains(post->id()))
            continue;
        post->setStatus(PendingPostStatus::successful);
        post->save();
        NotificationCenterExt::post(NotificationNameExt::mediaUploadCompleteWithID(), post->id());
    }
    ++pendingCleanUps;
    // The store is read anew and the status checked again, so a post that is no longer successful
    // by then stays in the queue. However many posts there were, one increment event follows.
    MainQueue::asyncAfter(std::optional<std::int64_t>(1000), [pendingPostIDs] {
        for (const PendingPostPtr &post : PendingPostStore::all())
            if (pendingPostIDs.contains(post->id()) && post->status() == PendingPostStatus::successful)
                post->removeFromQueue();
        NotificationCenterExt::post(NotificationNameExt::mediaUploadIncrement());
        // Lowered before workEnded, so that isRunning, if asked from there, no longer counts this
        // clean-up.
        --pendingCleanUps;
        MediaUploadManager::shared().workEnded();
    });
}
