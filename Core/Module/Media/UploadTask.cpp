#include "Core/Module/Media/UploadTask.h"

#include "Core/API/Error/User/UserSetPictureError.h"
#include "Core/API/Response/ResponseExt.h"
#include "Core/API/Response/User/UserSetPictureResponse.h"
#include "Core/API/TargetType/MediaAPI.h"
#include "Core/API/TargetType/UserAPI.h"
#include "Core/Log/Log.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Queue/MainQueue.h"

#include <QDateTime>
#include <QFileInfo>

UploadTask::UploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> creatorFinally)
    : finally(std::move(creatorFinally))
    , request(std::move(request))
    , onError(std::move(onError))
{
    if (!finally)
        finally = [] {};
}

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
    auto self = shared_from_this();
    struct Consumer : MediaAPIConsumer { };
    Consumer().mediaApiProvider().request<MediaUploadInitiateResponse>(
        MediaAPI::uploadInitiate(), nullptr,
        [self, upload](const Platform::Result<MediaUploadInitiateResponse, Platform::RequestError> &reply) {
            if (reply.isFailure())
                self->failWithFinally(reply.error().description());
            else
                upload(reply.value().location);
        });
}

void UploadTask::resume()
{
    auto self = shared_from_this();
    initiateThen([self](const QString &location) {
        self->request.multipartRequest(
            location, [self](const Media &) { self->runFinally(); },
            [self](const MediaUploadRequestError &error) { self->failWithFinally(error.message); }, {});
    });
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

void ProfileMediaUploadTask::resume()
{
    auto self = std::static_pointer_cast<ProfileMediaUploadTask>(shared_from_this());
    initiateThen([self](const QString &location) {
        self->request.multipartRequest(
            location, [self](const Media &media) { self->setPicture(media.id); },
            [self](const MediaUploadRequestError &error) { self->failWithFinally(error.message); }, {});
    });
}

void ProfileMediaUploadTask::setPicture(qint64 mediaID)
{
    auto self = std::static_pointer_cast<ProfileMediaUploadTask>(shared_from_this());
    struct Consumer : UserAPIConsumer { };
    Consumer().userApiProvider().request<UserSetPictureResponse>(
        UserAPI::setPicture(mediaID), nullptr,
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

std::shared_ptr<BatchPostMediaUploadTask>
BatchPostMediaUploadTask::make(MediaUploadRequest request, bool createPendingPost, std::optional<qint64> batchID,
                               std::function<void(qint64)> onReceiveMedia, ErrorCallback onError,
                               std::function<void()> finally)
{
    std::shared_ptr<BatchPostMediaUploadTask> task(
        new BatchPostMediaUploadTask(std::move(request), std::move(onError), std::move(finally)));
    task->batch = batchID.value_or(0);
    task->onReceiveMedia = std::move(onReceiveMedia);
    if (createPendingPost) {
        const MediaUpload &upload = task->request.upload();
        task->post = PendingPost::create(upload.file.url().toString(), rawValue(upload.type), task->request.caption(),
                                         PendingPostStatus::waiting, QDateTime::currentDateTimeUtc(), 0, task->batch,
                                         std::nullopt);
    }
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
    pendingPost->setStatus(PendingPostStatus::waiting);
    pendingPost->setLastUpdate(QDateTime::currentDateTimeUtc());
    pendingPost->save();
    task->post = std::move(pendingPost);
    return task;
}

void BatchPostMediaUploadTask::resume()
{
    auto self = std::static_pointer_cast<BatchPostMediaUploadTask>(shared_from_this());
    if (post) {
        post->setStatus(PendingPostStatus::uploading);
        post->save();
    }
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStartWithID(),
                                                       post ? std::any(post->id()) : std::any());
    // Uploaded before (its completion came after a restart): it only waits for the submission.
    if (post && post->mediaID()) {
        MainQueue::async([self] { self->runFinally(); });
        return;
    }
    if (!QFileInfo::exists(request.upload().file.url().toLocalFile())) {
        MainQueue::async([self] { self->failWithFinally(QStringLiteral("The media file is missing.")); });
        return;
    }
    self->initiateThen([self](const QString &location) {
        self->request.multipartRequest(
            location, [self](const Media &media) { self->receivedMedia(media.id); },
            [self](const MediaUploadRequestError &error) { self->failWithFinally(error.message); }, {},
            self->post ? std::optional(self->post->id()) : std::nullopt);
    });
}

void BatchPostMediaUploadTask::receivedMedia(qint64 mediaID)
{
    Log::debug(QStringLiteral("Logging out onCompletion result %1 with type Media").arg(mediaID));
    if (post) {
        post->setMediaID(mediaID);
        post->save();
    }
    if (onReceiveMedia)
        onReceiveMedia(mediaID);
    runFinally();
}

void BatchPostMediaUploadTask::failWithFinally(const QString &error)
{
    if (post) {
        post->setStatus(PendingPostStatus::failed);
        post->save();
    }
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadErrorWithID(),
                                                       post ? std::any(post->id()) : std::any());
    UploadTask::failWithFinally(error);
}
