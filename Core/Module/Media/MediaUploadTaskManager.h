#pragma once

#include <QList>

#include <memory>
#include <optional>

class PendingPost;
class UploadTask;

// Runs upload tasks strictly one after another. A runner exists only while it has work: its accessor holds it
// weakly, and the finish action it installs in its running task owns it. The post runner submits every uploaded
// pending post when its list runs dry.
class MediaUploadTaskManager : public std::enable_shared_from_this<MediaUploadTaskManager> {
public:
    static std::shared_ptr<MediaUploadTaskManager> post();
    static std::shared_ptr<MediaUploadTaskManager> profile();

    void enqueueTask(const std::shared_ptr<UploadTask> &task);
    void enqueueTasks(const QList<std::shared_ptr<UploadTask>> &tasks);
    // Queues tasks for a batch run; an empty list on an idle runner submits what waits for submission at once.
    void enqueueForBatch(const QList<std::shared_ptr<UploadTask>> &tasks);

    // Tasks waiting in the post runner's list, the running one not counted.
    static int postCount();
    // Whether either runner has a run going, or the clean-up after a submission is still to come.
    static bool isRunning();
    // Whether a task waiting in the post runner's list carries this pending post.
    static bool isPostInQueue(const PendingPost &pendingPost);

    // The pending posts of a successful submission: marked successful and announced at once, taken out of the
    // queue a second later.
    static void postsSubmitted(const QList<qint64> &pendingPostIDs);

private:
    MediaUploadTaskManager() = default;
    void enqueue(const QList<std::shared_ptr<UploadTask>> &tasks, bool batch);
    void runNext(bool batch);
    static void batchCompletion();

    // Absent while no run is going on.
    std::optional<QList<std::shared_ptr<UploadTask>>> tasks;
};
