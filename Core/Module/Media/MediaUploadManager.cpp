#include "Core/Module/Media/MediaUploadManager.h"

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/Feed/FeedSubmitPostResponse.h"
#include "Core/API/Response/Media/MediaUploadResponse.h"
#include "Core/API/TargetType/FeedAPI.h"
#include "Core/Application/Enum/ProgramKind.h"
#include "Core/Log/Log.h"
#include "Core/Module/File/File.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/AccountStorage.h"
#include "Core/Store/OmbrineHandOver.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/Store.h"
#include "Platform/Foundation/DateFormatEnvironment.h"
#include "Shared/EnvConfig.h"
#include "Shared/HttpConfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <atomic>

namespace {

const QString mediaUploadKind = QStringLiteral("mediaUpload");
const QString submitPostsKind = QStringLiteral("submitPosts");
const QString submitPostKind = QStringLiteral("submitPost");
// The session of the share program's transfers.
const QString shareSession = QStringLiteral("ombrine");

// Deletes the body files this program wrote; the media file a body includes is never one of them.
void removeWrittenFiles(const QStringList &files)
{
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(QLatin1String("SharedFile-")) || name.startsWith(QLatin1String("TemporaryFile-")))
            QFile::remove(path);
    }
}
const QString uploaderLockPrefix = QStringLiteral(".uploader-");
// A program journals a body within moments of writing it; one older than this that no journal names is left over.
constexpr qint64 unjournaledBodyMaxAgeMs = 60 * 60 * 1000;

// How long the backend may take to settle a submission it received: longer than any reply of ours takes.
constexpr qint64 lostSubmitSettleMs = 5000;

QUrl submitPostsURL()
{
    return QUrl(EnvConfig::baseUrlTessaly() + QStringLiteral("/feed/submit_posts"));
}

bool isSubmitKind(const QString &kind)
{
    return kind == submitPostsKind || kind == submitPostKind;
}

// One page of the person's own recent posts, newest first: their media ids and how far back the page reaches.
struct RecentPage {
    QSet<qint64> mediaIDs;
    int count = 0;
    std::optional<QDateTime> oldest;
    std::optional<QDateTime> before;

    static RecentPage decode(const Decoder &decoder)
    {
        RecentPage page;
        const KeyedContainer c = decoder.container();
        for (const QJsonValue &post : c.decode<QJsonValue>(QStringLiteral("posts")).toArray()) {
            ++page.count;
            if (const QJsonValue id = post[QStringLiteral("media")][QStringLiteral("id")]; id.isDouble())
                page.mediaIDs.insert(id.toInteger());
            const QDateTime posted = Decoder(post[QStringLiteral("posted")], decoder.options()).decode<QDateTime>();
            if (!page.oldest || posted < *page.oldest)
                page.oldest = posted;
        }
        if (const auto paging = c.decodeIfPresent<QJsonValue>(QStringLiteral("paging")))
            if (const QJsonValue before = (*paging)[QStringLiteral("next")][QStringLiteral("before")];
                before.isString())
                page.before = Decoder(before, decoder.options()).decode<QDateTime>();
        return page;
    }
};

// A page whose oldest post is older than the submission by this much reaches back past it: the clocks of the
// backend and of this machine may differ, so the margin is generous.
constexpr qint64 lostSubmitClockMarginMs = 24 * 60 * 60 * 1000;
// Pages asked for at most; a check that cannot decide within them leaves the record for the next start.
constexpr int lostSubmitMaxPages = 50;

// Whether an uploaded post waits for a submission that no unsettled one already stands for.
bool uploadedPostsWait()
{
    const QSet<qint64> inFlight = MediaUploadContext::mediaIDsInFlight();
    for (const PendingPostPtr &post : PendingPostStore::all())
        if (post->status() == PendingPostStatus::uploading && post->mediaID() && !inFlight.contains(*post->mediaID()))
            return true;
    return false;
}

// The shared manager once made.
std::atomic<MediaUploadManager *> made{nullptr};

// The upload road's requests of one account, gone with it.
struct UploadRoadRequests {
    RequestScope scope;
};

} // namespace

RequestScope &MediaUploadManager::requests()
{
    return AccountStorage::current<UploadRoadRequests>().scope;
}

MediaUploadManager &MediaUploadManager::shared()
{
    static MediaUploadManager *const manager = made = new MediaUploadManager();
    return *manager;
}

MediaUploadManager *MediaUploadManager::ifMade()
{
    return made;
}

MediaUploadManager::MediaUploadManager()
    : queue(std::make_unique<Platform::TransferQueue>(Store::current().databasePath(), MediaUploadContext::session()))
{
    // Transfers and records kept before each program had its own were the app's.
    if (MediaUploadContext::session() == QLatin1String("talvik")) {
        queue->adoptSession(QString());
        MediaUploadContext::adoptLegacyRecords();
    }
    // Held while this program may write upload bodies, so that another program's clean-up spares them.
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    container.mkpath(QStringLiteral("."));
    const QString lockPath =
        container.filePath(uploaderLockPrefix + QString::number(QCoreApplication::applicationPid()) + ".lock");
    // A lock of that name is one an ended process with the same id left.
    QFile::remove(lockPath);
    uploaderLock = std::make_unique<QLockFile>(lockPath);
    uploaderLock->setStaleLockTime(0);
    if (!uploaderLock->tryLock(0))
        Log::error(QStringLiteral("Unable to mark this program as uploading."));

    // The session goes only to our own backend, and only when the transfer is to it.
    queue->setAuthorizer([](const Platform::TransferTask &task) -> std::optional<Platform::TransferTask::Headers> {
        if (task.kind == mediaUploadKind)
            return isTrustedUploadLocation(task.destination) ? std::optional(Platform::TransferTask::Headers{})
                                                             : std::nullopt;
        const auto context = APIUserContext::current();
        if (!context || task.destination.host() != submitPostsURL().host()
            || task.destination.scheme() != submitPostsURL().scheme())
            return std::nullopt;
        return Platform::TransferTask::Headers{{"x-auth-session", context->token().toUtf8()}};
    });
    queue->setCompletion([this](const Platform::TransferTask &task) { handle(task); });
    queue->setProgress([this](const Platform::TransferTask &task, qint64 sent, qint64 total) {
        if (task.kind != mediaUploadKind || total <= 0)
            return;
        const float fraction = float(sent) / float(total);
        Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStatus(), fraction);
        if (const UploadProgress progress = uploadProgress.value(task.id))
            progress(fraction);
    });
    connect(queue.get(), &Platform::TransferQueue::drained, this, &MediaUploadManager::workEnded);
}

MediaUploadManager::~MediaUploadManager() = default;

void MediaUploadManager::upload(const QUrl &location, const Platform::TransferTask::Headers &headers,
                                const QStringList &bodyFiles, std::optional<qint64> pendingPostID,
                                UploadCompletion completion, UploadProgress onProgress)
{
    Platform::TransferTask task;
    task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.kind = mediaUploadKind;
    task.description = QStringLiteral("{\"mediaUpload\":\"\"}");
    task.bodyFiles = bodyFiles;
    task.destination = location;
    task.headers = headers;
    // A location takes one body; an upload cut short is started again from a new location.
    task.repeatable = false;
    MediaUploadContext::saveMediaUploadItem({task.id, bodyFiles, pendingPostID});
    uploadCallbacks.insert(task.id, std::move(completion));
    if (onProgress)
        uploadProgress.insert(task.id, std::move(onProgress));
    if (queue->enqueue(task).isEmpty()) {
        uploadProgress.remove(task.id);
        MediaUploadContext::deleteMediaUploadItem(task.id);
        removeWrittenFiles(bodyFiles);
        if (const UploadCompletion callback = uploadCallbacks.take(task.id))
            callback(Platform::Result<Media, QString>::failure(QStringLiteral("The transfer could not be queued.")));
    }
}

void MediaUploadManager::submitPosts(const QList<BatchPostObject> &posts, const QList<qint64> &pendingPostIDs,
                                     std::function<void()> onSuccess, std::function<void(const QString &)> onFailure)
{
    // Unique, so that a second batch never replaces the record of the first.
    const qint64 batchID = qint64(QRandomGenerator::global()->generate64() >> 12);
    submit(submitPostsKind, QStringLiteral("/feed/submit_posts"),
           FeedAPI::submitPosts(SubmitPostMode::contacts, std::nullopt, posts).parameters(),
           QStringLiteral("{\"submitPosts\":%1}").arg(batchID), posts, pendingPostIDs, batchID, std::move(onSuccess),
           std::move(onFailure));
}

void MediaUploadManager::submitPost(const QString &text, qint64 mediaID, std::optional<qint64> pendingPostID,
                                    std::function<void(const FeedSubmitPostResponse &)> onSuccess,
                                    std::function<void(const QString &)> onFailure)
{
    QList<qint64> pendingPostIDs;
    if (pendingPostID)
        pendingPostIDs.append(*pendingPostID);
    // Its reply holds nothing beyond the result code the completion checks.
    auto succeeded = [onSuccess = std::move(onSuccess)] {
        if (onSuccess)
            onSuccess(FeedSubmitPostResponse());
    };
    submit(submitPostKind, QStringLiteral("/feed/submit_post"), FeedAPI::submitPost(text, mediaID).parameters(),
           QStringLiteral("{\"submitPost\":%1}").arg(mediaID), {{mediaID, text}}, pendingPostIDs, 0,
           std::move(succeeded), std::move(onFailure));
}

void MediaUploadManager::submit(const QString &kind, const QString &path, const QVariantMap &parameters,
                                const QString &description, const QList<BatchPostObject> &posts,
                                const QList<qint64> &pendingPostIDs, qint64 batchID, std::function<void()> onSuccess,
                                std::function<void(const QString &)> onFailure)
{
    const auto fail = [onFailure](const QString &message) {
        Log::error(message);
        if (onFailure)
            onFailure(message);
    };
    const auto form = FormEncoding::body(parameters);
    if (form.isFailure())
        return fail(form.error());
    const QString bodyFile = TemporaryFile::body().url().toLocalFile();
    QFile file(bodyFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(form.value()) != form.value().size()) {
        QFile::remove(bodyFile);
        return fail(QStringLiteral("The submission could not be written."));
    }
    file.close();

    Platform::TransferTask task;
    task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.kind = kind;
    task.bodyFiles = {bodyFile};
    task.destination = QUrl(EnvConfig::baseUrlTessaly() + path);
    task.headers = {{"user-agent", HttpConfig::userAgent(QStringLiteral("urlrequest")).toUtf8()},
                    {"content-type", "application/x-www-form-urlencoded"}};
    // Sending a submission twice would post twice: one whose outcome was lost is checked first.
    task.repeatable = false;
    task.description = description;
    MediaUploadContext::saveBatchPostItem(
        {task.id, batchID, posts, pendingPostIDs, Platform::DateFormatEnvironment::now().toMSecsSinceEpoch()});
    submitCallbacks.insert(task.id, {std::move(onSuccess), std::move(onFailure)});
    if (queue->enqueue(task).isEmpty()) {
        MediaUploadContext::deleteBatchPostItem(task.id);
        QFile::remove(bodyFile);
        submitCallbacks.remove(task.id);
        fail(QStringLiteral("The submission could not be queued."));
    }
}

void MediaUploadManager::resume()
{
    queue->resume();
    // Records whose transfer is gone: the process ended between the record and the queue, or while a lost
    // submission was being checked.
    for (const QString &id : MediaUploadContext::mediaUploadTaskIDs()) {
        if (queue->task(id))
            continue;
        if (const auto item = MediaUploadContext::loadMediaUploadItem(id))
            removeWrittenFiles(item->bodyFiles);
        MediaUploadContext::deleteMediaUploadItem(id);
    }
    checkLostSubmits();
    // Bodies of uploads that never reached the queue.
    deleteUnusedBodyFiles();
}

void MediaUploadManager::checkLostSubmits()
{
    for (const QString &id : MediaUploadContext::batchTaskIDs())
        if (!queue->task(id))
            recoverLostSubmit(id);
}

void MediaUploadManager::deleteUnusedBodyFiles(const QSet<QString> &kept)
{
    QSet<QString> needed = kept;
    for (const QString &path : queue->bodyFilesOfEverySession())
        needed.insert(QFileInfo(path).absoluteFilePath());
    // A body another program is writing now is not journaled yet.
    const QDateTime keepAfter = otherUploaderRunning()
                                    ? Platform::DateFormatEnvironment::now().addMSecs(-unjournaledBodyMaxAgeMs)
                                    : QDateTime();
    deleteBodyFiles(needed, keepAfter);
}

void MediaUploadManager::deleteBodyFiles(const QSet<QString> &needed, const QDateTime &keepAfter) const
{
    SharedFile::deleteAllExcept(needed, keepAfter, bodyWriterEnded());
    // Submission bodies: written just before their transfer is journaled.
    TemporaryFile::deleteAllExcept(needed, keepAfter, bodyWriterEnded());
}

bool MediaUploadManager::otherUploaderRunning() const
{
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    const QString own = QFileInfo(uploaderLock->fileName()).fileName();
    for (const QString &name :
         container.entryList({uploaderLockPrefix + QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden))
        if (name != own && uploaderRunning(container.filePath(name)))
            return true;
    return false;
}

bool MediaUploadManager::uploaderRunning(const QString &lockPath)
{
    QLockFile other(lockPath);
    other.setStaleLockTime(0);
    // Taken: its program has ended; the lock goes with the unlock.
    if (other.tryLock(0)) {
        other.unlock();
        return false;
    }
    return other.error() == QLockFile::LockFailedError;
}

std::function<bool(qint64)> MediaUploadManager::bodyWriterEnded() const
{
    const QDir container(FileManagerExt::containerURL().toLocalFile());
    return [container](qint64 processID) {
        return processID != QCoreApplication::applicationPid()
               && !uploaderRunning(container.filePath(uploaderLockPrefix + QString::number(processID) + ".lock"));
    };
}

void MediaUploadManager::cancelAll()
{
    // Their bodies hold the session and the captions: nothing of them may outlive a logout.
    for (const Platform::TransferTask &task : queue->cancelAll())
        removeWrittenFiles(task.bodyFiles);
    uploadCallbacks.clear();
    uploadProgress.clear();
    submitCallbacks.clear();
    checking.clear();
    workEnded();
}

void MediaUploadManager::dropEndedShareTransfers()
{
    if (MediaUploadContext::session() == shareSession)
        return;
    const auto turn = OmbrineHandOver::tryImport();
    if (!turn)
        return;
    for (const Platform::TransferTask &task : queue->dropSession(shareSession))
        removeWrittenFiles(task.bodyFiles);
    // A share program killed between writing a body and journaling it left that body, which holds the session and
    // the caption. No share program runs while the turn is held, so only this program's own bodies are still to come.
    QSet<QString> needed;
    for (const QString &path : queue->bodyFilesOfEverySession())
        needed.insert(QFileInfo(path).absoluteFilePath());
    deleteBodyFiles(needed, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

int MediaUploadManager::count() const
{
    return queue->count();
}

bool MediaUploadManager::isBusy() const
{
    return !checking.isEmpty() || MediaUploadTaskManager::isRunning() || queue->count() > 0;
}

void MediaUploadManager::checkEnded(const QString &taskID)
{
    checking.remove(taskID);
    workEnded();
}

void MediaUploadManager::workEnded()
{
    // A completion often starts the next step (a submission after the last upload) before control comes back.
    MainQueue::async([] {
        if (!shared().isBusy())
            emit shared().drained();
    });
}

void MediaUploadManager::handle(const Platform::TransferTask &task)
{
    if (task.kind == mediaUploadKind)
        handleUpload(task);
    else if (isSubmitKind(task.kind))
        handleSubmit(task);
    else
        Log::error(QStringLiteral("Failed to decode task for handleTaskCompletion"));
    removeWrittenFiles(task.bodyFiles);
}

void MediaUploadManager::handleUpload(const Platform::TransferTask &task)
{
    using Outcome = Platform::TransferTask::Outcome;
    Platform::Result<Media, QString> result = Platform::Result<Media, QString>::failure(task.error);
    if (task.outcome == Outcome::replied) {
        auto decoded = JSONDecoder::apiDecoder().decode<MediaUploadResponse>(task.reply);
        if (decoded.isSuccess())
            result = Platform::Result<Media, QString>::success(decoded.value().media);
        else
            result = Platform::Result<Media, QString>::failure(QStringLiteral("The upload reply holds no media: ")
                                                               + decoded.error().description());
    } else if (task.outcome == Outcome::interrupted) {
        result = Platform::Result<Media, QString>::failure(QStringLiteral("The upload was cut short."));
    }
    uploadProgress.remove(task.id);
    const auto item = MediaUploadContext::loadMediaUploadItem(task.id);
    // The media id is stored at once, so that a completion lost from here on never uploads the file again.
    if (result.isSuccess() && item && item->pendingPostID) {
        for (const PendingPostPtr &post : PendingPostStore::all()) {
            if (post->id() != *item->pendingPostID)
                continue;
            post->setMediaID(result.value().id);
            post->save();
        }
    }
    if (const UploadCompletion callback = uploadCallbacks.take(task.id)) {
        callback(result);
    } else if (result.isFailure() && item && item->pendingPostID) {
        // Nobody waits any more: the post is marked so that the next sweep queues it again.
        for (const PendingPostPtr &post : PendingPostStore::all()) {
            if (post->id() == *item->pendingPostID && !post->mediaID()) {
                post->setStatus(PendingPostStatus::failed);
                post->save();
            }
        }
    }
    MediaUploadContext::deleteMediaUploadItem(task.id);
}

void MediaUploadManager::handleSubmit(const Platform::TransferTask &task)
{
    using Outcome = Platform::TransferTask::Outcome;
    const SubmitCallbacks callbacks = submitCallbacks.take(task.id);
    if (task.outcome == Outcome::interrupted) {
        recoverLostSubmit(task.id);
        return;
    }
    // No reply (a cut connection, a time-out): the backend may have posted it all the same. The record stays, as a
    // process death leaves it, until the check has settled which of its posts reached the feed.
    if (task.outcome != Outcome::replied) {
        Log::error(QStringLiteral("The outcome of a submission was lost: ") + task.error);
        recoverLostSubmit(task.id);
        if (callbacks.onFailure)
            callbacks.onFailure(task.error);
        return;
    }
    const QJsonObject reply = JSONDecoder::parse(task.reply).value_or(QJsonValue()).toObject();
    const QJsonValue result = reply.value(QStringLiteral("result"));
    // A reply without the backend's result code, other than a refusal of the request itself (4xx), is a proxy's
    // answer or a cut body: the backend may have posted it all the same, so it is checked as a lost reply is.
    if (!result.isDouble() && (task.statusCode < 400 || task.statusCode > 499)) {
        Log::error(QStringLiteral("The outcome of a submission is unknown: status %1 without a result code.")
                       .arg(task.statusCode));
        recoverLostSubmit(task.id);
        if (callbacks.onFailure)
            callbacks.onFailure(QStringLiteral("The submission got no answer from the backend."));
        return;
    }
    const auto item = MediaUploadContext::loadBatchPostItem(task.id);
    QString failure;
    if (task.statusCode < 200 || task.statusCode > 299)
        failure = QStringLiteral("The submission failed with status %1.").arg(task.statusCode);
    else if (result.toInteger(-1) != 1000)
        failure = QStringLiteral("The submission failed with result %1.").arg(result.toInteger(-1));
    // The posts are marked before their record goes: a process that ends in between hears of this completion again
    // at its next start and marks them once more, where the other way round it would submit them a second time.
    if (failure.isEmpty() && item)
        MediaUploadTaskManager::postsSubmitted(item->pendingPostIDs);
    MediaUploadContext::deleteBatchPostItem(task.id);
    if (!failure.isEmpty()) {
        Log::error(failure);
        if (callbacks.onFailure)
            callbacks.onFailure(failure);
        return;
    }
    if (callbacks.onSuccess)
        callbacks.onSuccess();
}

void MediaUploadManager::recoverLostSubmit(const QString &taskID)
{
    const auto item = MediaUploadContext::loadBatchPostItem(taskID);
    if (!item || checking.contains(taskID))
        return;
    // A submission the backend received just before the process ended may still be on its way to the feed: the
    // check waits until the backend has had time to settle it. The record stays until the answer is in, so that
    // nothing submits these media ids meanwhile.
    checking.insert(taskID);
    const qint64 wait = std::max<qint64>(0, item->sentAt + lostSubmitSettleMs
                                                - Platform::DateFormatEnvironment::now().toMSecsSinceEpoch());
    Platform::DateFormatEnvironment::singleShot(std::chrono::milliseconds(std::min<qint64>(wait, lostSubmitSettleMs)),
                                                this, [item] { checkLostSubmit(*item); });
}

void MediaUploadManager::checkLostSubmit(const MediaUploadContext::SubmitPostsItem &lost)
{
    QSet<qint64> wanted;
    for (const BatchPostObject &post : lost.posts)
        wanted.insert(post.mediaID);
    checkLostSubmitPage(std::make_shared<MediaUploadContext::SubmitPostsItem>(lost), wanted, {}, std::nullopt, 0);
}

void MediaUploadManager::checkLostSubmitPage(const std::shared_ptr<const MediaUploadContext::SubmitPostsItem> &item,
                                             QSet<qint64> wanted, QSet<qint64> found, std::optional<QDateTime> before,
                                             int page)
{
    const std::optional<qint64> self = APIEnvironment::currentUserId();
    struct Consumer : FeedAPIConsumer { };
    requests().request<RecentPage>(
        Consumer().feedApiProvider(), FeedAPI::recent(before, self), nullptr,
        [item, wanted, found, before, page](const Platform::Result<RecentPage, Platform::RequestError> &reply) mutable {
            if (reply.isFailure()) {
                Log::error(QStringLiteral(
                    "Unable to check a submission whose outcome was lost; checked again at the next start."));
                shared().checkEnded(item->taskID);
                return;
            }
            const RecentPage &recent = reply.value();
            for (const qint64 id : wanted)
                if (recent.mediaIDs.contains(id))
                    found.insert(id);
            // Decided when every media id is found, when no older post is left, or when the page reaches back to
            // before the submission was sent: a media id not seen by then was not posted.
            const QDateTime sent = QDateTime::fromMSecsSinceEpoch(item->sentAt - lostSubmitClockMarginMs, Qt::UTC);
            const bool decided = found == wanted || recent.count == 0 || !recent.oldest || *recent.oldest < sent
                                 || !recent.before || (before && *recent.before >= *before);
            if (!decided) {
                if (page + 1 >= lostSubmitMaxPages) {
                    Log::error(QStringLiteral("Unable to decide on a submission whose outcome was lost; checked again "
                                              "at the next start."));
                    shared().checkEnded(item->taskID);
                    return;
                }
                checkLostSubmitPage(item, wanted, found, recent.before, page + 1);
                return;
            }
            QList<qint64> posted;
            for (const PendingPostPtr &post : PendingPostStore::all())
                if (item->pendingPostIDs.contains(post->id()) && post->mediaID() && found.contains(*post->mediaID()))
                    posted.append(post->id());
            // Marked before the record goes, so that an end of the process in between leaves them to the next check.
            if (!posted.isEmpty())
                MediaUploadTaskManager::postsSubmitted(posted);
            MediaUploadContext::deleteBatchPostItem(item->taskID);
            // The rest are submitted by the app's post runner, now or at the end of its run. The share program
            // never runs it: the posts in that list are the app's, and the records it leaves are checked again by
            // the app before it submits them.
            // A check that found every post of it posted leaves nothing to submit, which is no failure.
            if (ProgramKindExt::current() == ProgramKind::app && uploadedPostsWait())
                MediaUploadTaskManager::post()->enqueueForBatch({});
            shared().checkEnded(item->taskID);
        });
}
