/*
 * Carries one upload from asking for a location, through sending the file, to what follows: a
 * completion call, a new profile picture or a submitted post. The base class supplies the steps
 * and subclasses override receivedMedia, resume or failWithFinally; a finished task gives control
 * back to its runner through runFinally. Tasks must be owned by a shared_ptr, because their
 * callbacks hold them through shared_from_this while a reply is awaited. Tasks with a pending post
 * also write its state to the store, which later runs and the batch submission go by.
 */
#include "Core/Module/Media/UploadTask.h"

#include "Core/API/Error/User/UserSetPictureError.h"
#include "Core/API/Provider/RequestScope.h"
#include "Core/API/Response/Feed/FeedSubmitPostResponse.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/API/Response/User/UserSetPictureResponse.h"
#include "Core/API/TargetType/MediaAPI.h"
#include "Core/API/TargetType/UserAPI.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Log/Log.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Core/Module/Media/MediaUploadManager.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Queue/MainQueue.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QDateTime>
#include <QFileInfo>

// The body tests the member finally; a parameter of the same name would hide it and have been
// moved from. scope is declared before scopeAlive, so it is already set when alive() is called on
// it.
UploadTask::UploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> creatorFinally)
    : finally(std::move(creatorFinally))
    , request(std::move(request))
    , onError(std::move(onError))
    , scope(&MediaUploadManager::requests())
    , scopeAlive(scope->alive())
{
    if (!finally)
        finally = [] {};
}

// The token was taken when the task was made, so the raw pointer is handed out only while that
// same scope still lives.
RequestScope *UploadTask::liveRequests() const
{
    return scopeAlive.expired() ? nullptr : scope;
}

// The stored action can hold the last references to the runner and to the creator's action; the
// copy keeps them alive when runNext's action clears the member in mid-call. After that clearing,
// a second call does nothing.
void UploadTask::runFinally()
{
    // The runner's action may replace or clear `finally` while it runs.
    const std::function<void()> action = finally;
    if (action)
        action();
}

void UploadTask::failWithFinally(const QString &error)
{
    if (onError)
        onError(error);
    runFinally();
}

void UploadTask::initiateThen(std::function<void(const QString &)> upload)
{
    RequestScope *requests = liveRequests();
    // Returning without runFinally does not move the runner on to its next task. The runner goes
    // away with this task's finish action, unless something else holds it.
    if (!requests)
        return;
    auto self = shared_from_this();
    struct Consumer : MediaAPIConsumer { };
    requests->request<MediaUploadInitiateResponse>(
        Consumer().mediaApiProvider(), MediaAPI::uploadInitiate(), nullptr,
        [self, upload](const Platform::Result<MediaUploadInitiateResponse, Platform::RequestError> &reply) {
            // The call is virtual, so a refused location also marks a pending post as failed.
            if (reply.isFailure())
                self->failWithFinally(reply.error().description());
            else
                upload(reply.value().location);
        });
}

void UploadTask::upload(const QString &location, std::optional<qint64> pendingPostID)
{
    auto self = shared_from_this();
    request.multipartRequest(
        location, [self](const Media &media) { self->receivedMedia(media); },
        [self](const MediaUploadRequestError &error) { self->failWithFinally(error.message); }, {}, pendingPostID,
        onProgress);
}

// An override has to reach runFinally in the end, or the runner does not start its next task.
void UploadTask::receivedMedia(const Media &)
{
    runFinally();
}

void UploadTask::resume()
{
    auto self = shared_from_this();
    initiateThen([self](const QString &location) { self->upload(location); });
}

std::shared_ptr<MediaUploadTask> MediaUploadTask::make(MediaUploadRequest request, ProgressCallback onProgress,
                                                       Completion onCompletion, ErrorCallback onError,
                                                       std::function<void()> finally)
{
    std::shared_ptr<MediaUploadTask> task(
        new MediaUploadTask(std::move(request), std::move(onError), std::move(finally)));
    task->onProgress = std::move(onProgress);
    task->onCompletion = std::move(onCompletion);
    return task;
}

void MediaUploadTask::receivedMedia(const Media &media)
{
    if (onCompletion)
        onCompletion(media);
    runFinally();
}

std::shared_ptr<ProfileMediaUploadTask> ProfileMediaUploadTask::make(MediaUploadRequest request,
                                                                     Completion onCompletion, ErrorCallback onError,
                                                                     std::function<void()> finally)
{
    std::shared_ptr<ProfileMediaUploadTask> task(
        new ProfileMediaUploadTask(std::move(request), std::move(onError), std::move(finally)));
    task->onCompletion = std::move(onCompletion);
    return task;
}

void ProfileMediaUploadTask::receivedMedia(const Media &media)
{
    // Asked again here, because the requests may have ended while the media was being sent.
    RequestScope *requests = liveRequests();
    if (!requests)
        return;
    auto self = std::static_pointer_cast<ProfileMediaUploadTask>(shared_from_this());
    struct Consumer : UserAPIConsumer { };
    requests->request<UserSetPictureResponse>(
        Consumer().userApiProvider(), UserAPI::setPicture(media.id), nullptr,
        [self](const Platform::Result<UserSetPictureResponse, Platform::RequestError> &reply) {
            if (reply.isSuccess()) {
                if (self->onCompletion)
                    self->onCompletion(reply.value());
                self->runFinally();
                return;
            }
            // Refused with a result code: the person is told why; without one (no connection) nothing is shown.
            if (const std::optional<qint64> code = ResponseExt::errorCode(reply.error()))
                UserSetPictureError(*code).handle();
            self->failWithFinally(reply.error().description());
        });
}

void PendingPostUploadTask::createPendingPost(qint64 batchID)
{
    const MediaUpload &media = request.upload();
    post = PendingPost::create(media.file.url().toString(), rawValue(media.type), request.caption(),
                               PendingPostStatus::waiting, Platform::DateFormatEnvironment::now(), 0, batchID,
                               std::nullopt);
}

void PendingPostUploadTask::resume()
{
    auto self = std::static_pointer_cast<PendingPostUploadTask>(shared_from_this());
    if (post) {
        // The task may have waited behind others while its post was settled (found posted, taken out of the queue):
        // the stored record holds, never the copy the task was made with.
        PendingPostPtr stored;
        for (const PendingPostPtr &candidate : PendingPostStore::all())
            if (candidate->id() == post->id())
                stored = candidate;
        // Finishes with neither an error nor a start event. The finish is queued because a runner
        // calls resume from inside runNext: a direct call would nest one more runNext for each
        // task settled this way.
        if (!stored || stored->status() == PendingPostStatus::successful) {
            MainQueue::async([self] { self->runFinally(); });
            return;
        }
        post = stored;
        post->setStatus(PendingPostStatus::uploading);
        post->save();
    }
    // Announced before the checks below, so a missing file gives a start event and then an error
    // event. A task without a post sends both with no id.
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStartWithID(),
                                                       post ? std::optional(post->id()) : std::nullopt);
    // Tested before the file, so a post uploaded earlier goes on even if its local file is gone:
    // with media id 42 saved, no location is requested and alreadyUploaded(42) is queued.
    if (post && post->mediaID()) {
        const qint64 mediaID = *post->mediaID();
        MainQueue::async([self, mediaID] { self->alreadyUploaded(mediaID); });
        return;
    }
    // toLocalFile gives an empty path for a URL that is not a local file, so such a URL also
    // counts as missing.
    if (!QFileInfo::exists(request.upload().file.url().toLocalFile())) {
        MainQueue::async([self] { self->failWithFinally(QStringLiteral("The media file is missing.")); });
        return;
    }
    initiateThen([self](const QString &location) {
        self->upload(location, self->post ? std::optional(self->post->id()) : std::nullopt);
    });
}

void PendingPostUploadTask::receivedMedia(const Media &media)
{
    Log::debug(QStringLiteral("Logging out onCompletion result %1 with type Media").arg(media.id));
    if (post) {
        // Saved before uploaded() goes on: if the submission then fails, the next resume finds the
        // id and skips the upload.
        post->setMediaID(media.id);
        post->save();
    }
    uploaded(media.id);
}

// The post stays uploading with its media id, which is what batchCompletion looks for. A batch
// task's onReceiveMedia is not called on this path.
void PendingPostUploadTask::alreadyUploaded(qint64)
{
    runFinally();
}

void PendingPostUploadTask::failWithFinally(const QString &error)
{
    // Saved before the base class finishes the task, as the finish can lead straight into
    // batchCompletion, which picks up posts that are still uploading and have a media id.
    if (post) {
        post->setStatus(PendingPostStatus::failed);
        post->save();
    }
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadErrorWithID(),
                                                       post ? std::optional(post->id()) : std::nullopt);
    UploadTask::failWithFinally(error);
}

std::shared_ptr<BatchPostMediaUploadTask>
BatchPostMediaUploadTask::make(MediaUploadRequest request, bool createPendingPost, std::optional<qint64> batchID,
                               std::function<void(qint64)> onReceiveMedia, ErrorCallback onError,
                               std::function<void()> finally)
{
    std::shared_ptr<BatchPostMediaUploadTask> task(
        new BatchPostMediaUploadTask(std::move(request), std::move(onError), std::move(finally)));
    // Without a batch id the task gets 0, so batchID() has a value after this factory; the one for
    // an existing post leaves it unset.
    task->batch = batchID.value_or(0);
    task->onReceiveMedia = std::move(onReceiveMedia);
    if (createPendingPost)
        task->createPendingPost(*task->batch);
    return task;
}

std::shared_ptr<BatchPostMediaUploadTask> BatchPostMediaUploadTask::make(PendingPostPtr pendingPost,
                                                                         MediaUploadRequest request,
                                                                         std::function<void(qint64)> onReceiveMedia,
                                                                         ErrorCallback onError,
                                                                         std::function<void()> finally)
{
    std::shared_ptr<BatchPostMediaUploadTask> task(
        new BatchPostMediaUploadTask(std::move(request), std::move(onError), std::move(finally)));
    task->onReceiveMedia = std::move(onReceiveMedia);
    // The post must not be null. Whatever its status was, it is waiting again, so batchCompletion
    // passes over it until resume sets it to uploading.
    pendingPost->setStatus(PendingPostStatus::waiting);
    pendingPost->setLastUpdate(Platform::DateFormatEnvironment::now());
    pendingPost->save();
    task->post = std::move(pendingPost);
    return task;
}

void BatchPostMediaUploadTask::uploaded(qint64 mediaID)
{
    // The post stays uploading: the post runner submits it with the rest of the batch.
    if (onReceiveMedia)
        onReceiveMedia(mediaID);
    runFinally();
}

std::shared_ptr<PostMediaUploadTask> PostMediaUploadTask::make(MediaUploadRequest request, Completion onCompletion,
                                                               ErrorCallback onError, std::function<void()> finally)
{
    std::shared_ptr<PostMediaUploadTask> task(
        new PostMediaUploadTask(std::move(request), std::move(onError), std::move(finally)));
    task->onCompletion = std::move(onCompletion);
    // Done for each task of this kind, so uploaded() can use the post without testing it.
    task->createPendingPost(0);
    return task;
}

void PostMediaUploadTask::alreadyUploaded(qint64 mediaID)
{
    // A submission of it whose outcome is not known yet settles it: sending another could post it twice.
    if (MediaUploadContext::mediaIDsInFlight().contains(mediaID)) {
        // The task ends here with neither onCompletion nor onError called, and the post keeps its
        // uploading status when the task finishes.
        MediaUploadManager::shared().checkLostSubmits();
        runFinally();
        return;
    }
    uploaded(mediaID);
}

// Reached from a fresh upload and, through alreadyUploaded, from a retry with a saved media id.
void PostMediaUploadTask::uploaded(qint64 mediaID)
{
    auto self = std::static_pointer_cast<PostMediaUploadTask>(shared_from_this());
    // Marked successful and taken out of the queue by the manager on success, whoever is still listening.
    MediaUploadManager::shared().submitPost(
        post->text().value_or(QString()), mediaID, post->id(),
        [self](const FeedSubmitPostResponse &reply) {
            // The creator gets the reply before the finish lets the runner start its next task.
            if (self->onCompletion)
                self->onCompletion(reply);
            self->runFinally();
        },
        [self](const QString &error) {
            (new Banner(LocalizedString::Share::Error::uploading()))->present(nullptr);
            self->failWithFinally(error);
        });
}
