#pragma once

#include "Core/API/MediaUploadRequest.h"
#include "Core/Model/PendingPost.h"

#include <functional>
#include <memory>
#include <optional>

class RequestScope;
struct FeedSubmitPostResponse;
struct UserSetPictureResponse;

// One upload run by a task runner: ask for a location, post the media there. Whatever happens, exactly one outcome
// is reported and then `finally` runs once, so that the runner always goes on.
class UploadTask : public std::enable_shared_from_this<UploadTask> {
public:
    using ErrorCallback = std::function<void(const QString &)>;
    // The fraction of the body sent so far.
    using ProgressCallback = std::function<void(float)>;

    virtual ~UploadTask() = default;

    // The plain upload: the media is posted, then `finally`; a failure goes to the error callback first.
    virtual void resume();

    const MediaUploadRequest &mediaUploadRequest() const { return request; }
    // Its own finish action until a runner replaces it; the runner's action calls the one it replaced.
    std::function<void()> finally;

protected:
    UploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> creatorFinally);

    // Asks for an upload location and hands it on; a refusal reports the error and finishes the task.
    void initiateThen(std::function<void(const QString &location)> upload);
    // Posts the media to the location; its outcome goes to `receivedMedia` or `failWithFinally`.
    void upload(const QString &location, std::optional<qint64> pendingPostID = std::nullopt);
    // The media is stored on the backend: each kind of task goes on in its own way and finishes.
    virtual void receivedMedia(const Media &media);
    // Reports the failure (each kind of task in its own way), then finishes the task.
    virtual void failWithFinally(const QString &error);
    void runFinally();
    // The requests of the task (an upload's location, the picture it becomes) are the upload road's of the account
    // it was made for (`MediaUploadManager::requests`): none once they have ended with it. The task then sends nothing
    // more and hears no more replies: what it was doing belonged to that account.
    RequestScope *liveRequests() const;

    MediaUploadRequest request;
    ErrorCallback onError;
    // Only the plain media task hands it to the upload; the others report progress by notification alone.
    ProgressCallback onProgress;

private:
    RequestScope *scope;
    std::weak_ptr<const void> scopeAlive;
};

// Uploads a media file and hands the stored media to its creator, with the upload's progress on the way.
class MediaUploadTask : public UploadTask {
public:
    using Completion = std::function<void(const Media &)>;

    static std::shared_ptr<MediaUploadTask> make(MediaUploadRequest request, ProgressCallback onProgress = {},
                                                 Completion onCompletion = {}, ErrorCallback onError = {},
                                                 std::function<void()> finally = {});

private:
    MediaUploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> finally)
        : UploadTask(std::move(request), std::move(onError), std::move(finally))
    {
    }
    void receivedMedia(const Media &media) override;

    Completion onCompletion;
};

// Uploads a new profile photo and makes it the person's picture. Its runner submits nothing.
class ProfileMediaUploadTask : public UploadTask {
public:
    using Completion = std::function<void(const UserSetPictureResponse &)>;

    static std::shared_ptr<ProfileMediaUploadTask> make(MediaUploadRequest request, Completion onCompletion = {},
                                                        ErrorCallback onError = {}, std::function<void()> finally = {});

private:
    ProfileMediaUploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> finally)
        : UploadTask(std::move(request), std::move(onError), std::move(finally))
    {
    }
    // Makes the media the person's picture.
    void receivedMedia(const Media &media) override;

    Completion onCompletion;
};

// The upload of the media of one pending post: the post is uploading while the task runs, keeps its media id once
// stored, and fails with the task. A post that has its media id already is not uploaded again.
class PendingPostUploadTask : public UploadTask {
public:
    void resume() override;

    const PendingPostPtr &pendingPost() const { return post; }

protected:
    using UploadTask::UploadTask;
    // Makes the task's pending post from its request: waiting, and stored at once.
    void createPendingPost(qint64 batchID);
    // The post's media has just been stored on the backend: what this kind of task does with it.
    virtual void uploaded(qint64 mediaID) = 0;
    // Uploaded by an earlier run whose completion came after a restart: by default it only waits for the submission.
    virtual void alreadyUploaded(qint64 mediaID);
    // The pending post fails and the failure is announced before the creator hears of it.
    void failWithFinally(const QString &error) override;

    PendingPostPtr post;

private:
    void receivedMedia(const Media &media) override;
};

// Uploads the media of one pending post; the post runner submits the uploaded posts when its list runs dry.
class BatchPostMediaUploadTask : public PendingPostUploadTask {
public:
    // Makes the pending post (status waiting, stored at once) when `createPendingPost` is true.
    static std::shared_ptr<BatchPostMediaUploadTask> make(MediaUploadRequest request, bool createPendingPost = true,
                                                          std::optional<qint64> batchID = std::nullopt,
                                                          std::function<void(qint64 mediaID)> onReceiveMedia = {},
                                                          ErrorCallback onError = {},
                                                          std::function<void()> finally = {});
    // For a pending post that exists already: it becomes waiting and is stored.
    static std::shared_ptr<BatchPostMediaUploadTask> make(PendingPostPtr pendingPost, MediaUploadRequest request,
                                                          std::function<void(qint64 mediaID)> onReceiveMedia = {},
                                                          ErrorCallback onError = {},
                                                          std::function<void()> finally = {});

    std::optional<qint64> batchID() const { return batch; }

private:
    BatchPostMediaUploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> finally)
        : PendingPostUploadTask(std::move(request), std::move(onError), std::move(finally))
    {
    }
    void uploaded(qint64 mediaID) override;

    std::optional<qint64> batch;
    std::function<void(qint64)> onReceiveMedia;
};

// Uploads the media of a new pending post and submits that one post itself; a refused submission fails the post
// (its media id kept, so that a later try does not upload it again) and is shown with a banner.
class PostMediaUploadTask : public PendingPostUploadTask {
public:
    using Completion = std::function<void(const FeedSubmitPostResponse &)>;

    static std::shared_ptr<PostMediaUploadTask> make(MediaUploadRequest request, Completion onCompletion = {},
                                                     ErrorCallback onError = {}, std::function<void()> finally = {});

private:
    PostMediaUploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> finally)
        : PendingPostUploadTask(std::move(request), std::move(onError), std::move(finally))
    {
    }
    void uploaded(qint64 mediaID) override;
    void alreadyUploaded(qint64 mediaID) override;

    Completion onCompletion;
};
