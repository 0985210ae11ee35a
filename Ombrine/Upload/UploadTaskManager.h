#pragma once

#include "Core/Model/Enum/MediaType.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/Notification/Notifiable.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class BatchPostMediaUploadTask;

namespace OmbrineHandOver {
class Lock;
}

namespace Ombrine {

class ShareAttachment;

// The share program's uploads: each attachment is copied into the shared container with a record in the share
// program's list of the shared store, uploaded one after the other, and the uploaded records are submitted as one
// batch. What it does not finish stays in the store for the app. Its state lives on the main thread; only the
// copying runs elsewhere.
class UploadTaskManager : public QObject, public Notifiable {
    Q_OBJECT
public:
    static UploadTaskManager &shared();

    // Copies one attachment, stores its record and queues its upload; the handler gets whether all three happened.
    // The handler runs on the main thread.
    void queueUpload(const std::shared_ptr<ShareAttachment> &attachment, std::function<void(bool)> completionHandler);
    // Starts the oldest queued upload, or runs the batch completion when none is left.
    void resumeTasks();
    // Forgets the uploads of an earlier share; the stored records stay.
    void clearUploads();
    // The person left the share: nothing more is uploaded or submitted, and the stored records are left as they are,
    // for the app to finish.
    void cancel();

    // Submits this share's stored records that wait for their submission, one share program at a time; the screen
    // installs it as the batch completion. Whatever comes of it, `mediaUploadFinish` is posted.
    void submitWaitingPosts();

    std::function<void()> batchCompletion;
    qint64 batchID() const { return 0; }

    qint64 totalCount() const { return pendingPosts.size(); }
    // Neither failed nor uploaded yet.
    qint64 pendingCount() const;
    // Attachments that could not be copied, failed uploads, and the uploaded ones when their submission failed.
    qint64 errorCount() const;
    // The submission went through (or nothing of this share was left to submit).
    bool isSubmitted() const { return submitted; }
    // A submission is on its way: the program waits for its answer before it quits.
    bool isSubmitting() const { return submitLock != nullptr; }

signals:
    void submissionEnded();

private:
    UploadTaskManager();
    ~UploadTaskManager() override;
    void addUploadTask(const QUrl &mediaURL, MediaType mediaType, const QString &caption);
    void finishSubmission(bool succeeded);

    QList<std::shared_ptr<BatchPostMediaUploadTask>> tasks;
    QList<PendingPostPtr> pendingPosts;
    // Bumped by clearUploads and cancel: callbacks of an earlier share change nothing. Most are the outcomes of copies
    // and of transfers on the program's transfer queue, which no request scope carries; the upload road's requests
    // last the program's whole run.
    quint64 generation = 0;
    bool cancelled = false;
    qint64 copyFailures = 0;
    bool submitted = false;
    bool submissionFailed = false;
    std::unique_ptr<OmbrineHandOver::Lock> submitLock;
};

// A new name in the container: a random number and the extension, not taken by any file.
QString newContainerFilePath(const QString &extension);

} // namespace Ombrine
