#include "Core/Module/Media/MediaUploadManager.h"

#include "Core/API/Coding/JSONCoding.h"
#include "Core/API/Context/APIEnvironment.h"
#include "Core/API/Context/APIUserContext.h"
#include "Core/API/Encoding/FormEncoding.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/API/Response/Media/MediaUploadResponse.h"
#include "Core/API/TargetType/FeedAPI.h"
#include "Core/Log/Log.h"
#include "Core/Module/File/File.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Store/Logout.h"
#include "Core/Store/PendingPostStore.h"
#include "Core/Store/Store.h"
#include "Shared/EnvConfig.h"
#include "Shared/HttpConfig.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <QUuid>

namespace {

const QString mediaUploadKind = QStringLiteral("mediaUpload");
const QString submitPostsKind = QStringLiteral("submitPosts");

// Deletes the body files this program wrote; the media file a body includes is never one of them.
void removeWrittenFiles(const QStringList &files)
{
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(QLatin1String("SharedFile-")) || name.startsWith(QLatin1String("TemporaryFile-")))
            QFile::remove(path);
    }
}
// How long the backend may take to settle a submission it received: longer than any reply of ours takes.
constexpr qint64 lostSubmitSettleMs = 5000;

QUrl submitPostsURL()
{
    return QUrl(EnvConfig::baseUrlTessaly() + QStringLiteral("/feed/submit_posts"));
}

// The media ids among the person's own recent posts.
struct RecentMediaIDs {
    QSet<qint64> ids;

    static RecentMediaIDs decode(const Decoder &decoder)
    {
        RecentMediaIDs recent;
        const QJsonValue posts = decoder.container().decode<QJsonValue>(QStringLiteral("posts"));
        for (const QJsonValue &post : posts.toArray())
            if (const QJsonValue id = post[QStringLiteral("media")][QStringLiteral("id")]; id.isDouble())
                recent.ids.insert(id.toInteger());
        return recent;
    }
};

} // namespace

MediaUploadManager &MediaUploadManager::shared()
{
    static MediaUploadManager *manager = new MediaUploadManager();
    return *manager;
}

MediaUploadManager::MediaUploadManager()
    : queue(std::make_unique<Platform::TransferQueue>(Store::current().databasePath()))
{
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
    queue->setProgress([](const Platform::TransferTask &task, qint64 sent, qint64 total) {
        if (task.kind == mediaUploadKind && total > 0)
            Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStatus(),
                                                               float(sent) / float(total));
    });
    connect(queue.get(), &Platform::TransferQueue::drained, this, &MediaUploadManager::drained);
    LogoutHooks::set(LogoutHooks::Step::cancelUploads, [this] { cancelAll(); });
}

void MediaUploadManager::upload(const QUrl &location, const Platform::TransferTask::Headers &headers,
                                const QStringList &bodyFiles, std::optional<qint64> pendingPostID,
                                UploadCompletion completion)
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
    if (queue->enqueue(task).isEmpty()) {
        MediaUploadContext::deleteMediaUploadItem(task.id);
        removeWrittenFiles(bodyFiles);
        if (const UploadCompletion callback = uploadCallbacks.take(task.id))
            callback(Platform::Result<Media, QString>::failure(QStringLiteral("The transfer could not be queued.")));
    }
}

void MediaUploadManager::submitPosts(const QList<BatchPostObject> &posts, const QList<qint64> &pendingPostIDs,
                                     std::function<void()> onSuccess, std::function<void(const QString &)> onFailure)
{
    const auto fail = [onFailure](const QString &message) {
        Log::error(message);
        if (onFailure)
            onFailure(message);
    };
    const auto form =
        FormEncoding::body(FeedAPI::submitPosts(SubmitPostMode::contacts, std::nullopt, posts).parameters());
    if (form.isFailure())
        return fail(form.error());
    const QString bodyFile = TemporaryFile().url().toLocalFile();
    QFile file(bodyFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(form.value()) != form.value().size()) {
        QFile::remove(bodyFile);
        return fail(QStringLiteral("The submission could not be written."));
    }
    file.close();

    Platform::TransferTask task;
    task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.kind = submitPostsKind;
    task.bodyFiles = {bodyFile};
    task.destination = submitPostsURL();
    task.headers = {{"user-agent", HttpConfig::userAgent(QStringLiteral("urlrequest")).toUtf8()},
                    {"content-type", "application/x-www-form-urlencoded"}};
    // Sending a submission twice would post twice: one whose outcome was lost is checked first.
    task.repeatable = false;
    // Unique, so that a second batch never replaces the record of the first.
    const qint64 batchID = qint64(QRandomGenerator::global()->generate64() >> 12);
    task.description = QStringLiteral("{\"submitPosts\":%1}").arg(batchID);
    MediaUploadContext::saveBatchPostItem(
        {task.id, batchID, posts, pendingPostIDs, QDateTime::currentMSecsSinceEpoch()});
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
    QSet<QString> bodies;
    for (const QString &id : MediaUploadContext::mediaUploadTaskIDs()) {
        if (const auto task = queue->task(id)) {
            for (const QString &path : task->bodyFiles)
                bodies.insert(path);
            continue;
        }
        if (const auto item = MediaUploadContext::loadMediaUploadItem(id))
            removeWrittenFiles(item->bodyFiles);
        MediaUploadContext::deleteMediaUploadItem(id);
    }
    for (const QString &id : MediaUploadContext::batchTaskIDs())
        if (!queue->task(id))
            recoverLostSubmit(id);
    // Bodies of uploads that never reached the queue.
    SharedFile::deleteAllExcept(bodies);
}

void MediaUploadManager::cancelAll()
{
    queue->cancelAll();
    uploadCallbacks.clear();
    submitCallbacks.clear();
}

int MediaUploadManager::count() const
{
    return queue->count();
}

void MediaUploadManager::handle(const Platform::TransferTask &task)
{
    if (task.kind == mediaUploadKind)
        handleUpload(task);
    else if (task.kind == submitPostsKind)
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
    const auto item = MediaUploadContext::loadBatchPostItem(task.id);
    QString failure;
    if (task.outcome != Outcome::replied) {
        failure = task.error;
    } else if (task.statusCode < 200 || task.statusCode > 299) {
        failure = QStringLiteral("The submission failed with status %1.").arg(task.statusCode);
    } else {
        const QJsonObject reply = JSONDecoder::parse(task.reply).value_or(QJsonValue()).toObject();
        if (reply.value(QStringLiteral("result")).toInteger(-1) != 1000)
            failure = QStringLiteral("The submission failed with result %1.")
                          .arg(reply.value(QStringLiteral("result")).toInteger(-1));
    }
    MediaUploadContext::deleteBatchPostItem(task.id);
    if (!failure.isEmpty()) {
        Log::error(failure);
        if (callbacks.onFailure)
            callbacks.onFailure(failure);
        return;
    }
    if (item)
        MediaUploadTaskManager::postsSubmitted(item->pendingPostIDs);
    if (callbacks.onSuccess)
        callbacks.onSuccess();
}

void MediaUploadManager::recoverLostSubmit(const QString &taskID)
{
    const auto item = MediaUploadContext::loadBatchPostItem(taskID);
    if (!item)
        return;
    // A submission the backend received just before the process ended may still be on its way to the feed: the
    // check waits until the backend has had time to settle it. The record stays until the answer is in, so that
    // nothing submits these media ids meanwhile.
    const qint64 wait = std::max<qint64>(0, item->sentAt + lostSubmitSettleMs - QDateTime::currentMSecsSinceEpoch());
    QTimer::singleShot(std::chrono::milliseconds(std::min<qint64>(wait, lostSubmitSettleMs)), this,
                       [item] { checkLostSubmit(*item); });
}

void MediaUploadManager::checkLostSubmit(const MediaUploadContext::SubmitPostsItem &lost)
{
    const auto item = std::make_shared<MediaUploadContext::SubmitPostsItem>(lost);
    const std::optional<qint64> self = APIEnvironment::currentUserId();
    struct Consumer : FeedAPIConsumer { };
    Consumer().feedApiProvider().request<RecentMediaIDs>(
        FeedAPI::recent(std::nullopt, self), nullptr,
        [item](const Platform::Result<RecentMediaIDs, Platform::RequestError> &reply) {
            if (reply.isFailure()) {
                Log::error(QStringLiteral(
                    "Unable to check a submission whose outcome was lost; checked again at the next start."));
                return;
            }
            QList<qint64> posted;
            for (const PendingPostPtr &post : PendingPostStore::all())
                if (item->pendingPostIDs.contains(post->id()) && post->mediaID()
                    && reply.value().ids.contains(*post->mediaID()))
                    posted.append(post->id());
            MediaUploadContext::deleteBatchPostItem(item->taskID);
            if (!posted.isEmpty())
                MediaUploadTaskManager::postsSubmitted(posted);
            // The rest are submitted by the post runner, now or at the end of its run.
            MediaUploadTaskManager::post()->enqueueForBatch({});
        });
}
