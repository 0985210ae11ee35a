#pragma once

#include "Core/Model/BatchPostObject.h"
#include "Core/Model/Media.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Platform/Foundation/Result.h"
#include "Platform/Network/TransferQueue.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantMap>

class QLockFile;
class RequestScope;
struct FeedSubmitPostResponse;

#include <functional>
#include <memory>
#include <optional>

// Owns the persistent transfer queue of the program and everything that travels through it: the multipart uploads
// of media files and the batch submissions that turn uploaded media into posts. Callers' callbacks live in memory
// only; what a completion must do when its caller is gone (a restart in between) is done from the stored record:
// a media id is stored on its pending post, a submission marks its posts. Lives on the main thread.
class MediaUploadManager : public QObject {
    Q_OBJECT
public:
    using UploadCompletion = std::function<void(const Platform::Result<Media, QString> &)>;
    using UploadProgress = std::function<void(float)>;

    static MediaUploadManager &shared();
    // The manager when this program has made it, else none: a program that never made it uploads nothing.
    static MediaUploadManager *ifMade();
    // The requests of the upload road (an upload's location, the picture it becomes, the check of a submission whose
    // outcome was lost) are the account's whose uploads these are, and end with it; the share program, which has no
    // accounts, keeps one scope for its whole run. Main thread only.
    static RequestScope &requests();

    // Queues the body files, sent one after the other, for the location. The files this program wrote (shared and
    // temporary files) are deleted once the transfer ended; a media file in between is left alone.
    // `onProgress` gets the fraction of the body sent so far.
    void upload(const QUrl &location, const Platform::TransferTask::Headers &headers, const QStringList &bodyFiles,
                std::optional<qint64> pendingPostID, UploadCompletion completion, UploadProgress onProgress = {});
    // Submits the posts as one batch; the pending posts are marked successful on success, whoever asked.
    void submitPosts(const QList<BatchPostObject> &posts, const QList<qint64> &pendingPostIDs,
                     std::function<void()> onSuccess, std::function<void(const QString &)> onFailure);
    // Submits one post on its own, kept and settled like a batch of one.
    void submitPost(const QString &text, qint64 mediaID, std::optional<qint64> pendingPostID,
                    std::function<void(const FeedSubmitPostResponse &)> onSuccess,
                    std::function<void(const QString &)> onFailure);
    // Takes up the transfers of an earlier run; call once at start, before the pending posts are queued again.
    void resume();
    // Checks again each submission whose outcome is still unknown and not being checked now (an earlier check could
    // not reach the backend), so that its media ids are settled before anything submits them again.
    void checkLostSubmits();
    // Deletes the upload bodies nobody needs any more (left by a program that ended before its transfer was
    // journaled, or after it was delivered). Spares the files in `kept`, every body a journaled transfer of any
    // program still sends and, while another uploading program runs, the recent bodies it may be writing now.
    void deleteUnusedBodyFiles(const QSet<QString> &kept = {});
    // Drops every transfer of this program with the bodies it wrote; no callback of them runs. A check of a lost
    // submission under way is no longer waited for: after a logout its reply never comes, and the record it would
    // settle stays for the next start.
    void cancelAll();
    // The app only: drops what share programs that ended before finishing (killed) left on its way, with the bodies
    // they wrote, when no share program runs. Nobody takes those transfers up; the app uploads and checks the records
    // they stood for itself.
    void dropEndedShareTransfers();
    // Transfers not yet handled.
    int count() const;
    // Whether the upload road still has work on its way: a transfer, a run of either runner, the check of a
    // submission whose outcome was lost, or the clean-up after a submission.
    bool isBusy() const;
    // Something of the upload road ended: `drained` follows on a later turn of the main queue when nothing is left.
    void workEnded();

signals:
    // Nothing of the upload road is on its way any more.
    void drained();

private:
    MediaUploadManager();
    ~MediaUploadManager() override;
    void handle(const Platform::TransferTask &task);
    void handleUpload(const Platform::TransferTask &task);
    void handleSubmit(const Platform::TransferTask &task);
    void submit(const QString &kind, const QString &path, const QVariantMap &form, const QString &description,
                const QList<BatchPostObject> &posts, const QList<qint64> &pendingPostIDs, qint64 batchID,
                std::function<void()> onSuccess, std::function<void(const QString &)> onFailure);
    void recoverLostSubmit(const QString &taskID);
    bool otherUploaderRunning() const;
    // Whether the program holding the uploader lock at that path still runs.
    static bool uploaderRunning(const QString &lockPath);
    // Whether the process that wrote a body has ended (never this one).
    std::function<bool(qint64)> bodyWriterEnded() const;
    void deleteBodyFiles(const QSet<QString> &needed, const QDateTime &keepAfter) const;
    void checkEnded(const QString &taskID);
    static void checkLostSubmit(const MediaUploadContext::SubmitPostsItem &item);
    // Pages back through the person's own posts until it can tell which of the media ids were posted.
    static void checkLostSubmitPage(const std::shared_ptr<const MediaUploadContext::SubmitPostsItem> &item,
                                    QSet<qint64> wanted, QSet<qint64> found, std::optional<QDateTime> before, int page);

    std::unique_ptr<Platform::TransferQueue> queue;
    std::unique_ptr<QLockFile> uploaderLock;
    QHash<QString, UploadCompletion> uploadCallbacks;
    QHash<QString, UploadProgress> uploadProgress;
    struct SubmitCallbacks {
        std::function<void()> onSuccess;
        std::function<void(const QString &)> onFailure;
    };
    QHash<QString, SubmitCallbacks> submitCallbacks;
    // Submissions whose outcome is being checked.
    QSet<QString> checking;
};
