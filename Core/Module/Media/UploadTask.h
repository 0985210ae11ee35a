#pragma once

#include "Core/API/MediaUploadRequest.h"
#include "Core/Model/PendingPost.h"

#include <functional>
#include <memory>
#include <optional>

struct UserSetPictureResponse;

// One upload run by a task runner: ask for a location, post the media there. Whatever happens, exactly one outcome
// is reported and then `finally` runs once, so that the runner always goes on.
class UploadTask : public std::enable_shared_from_this<UploadTask> {
public:
    using ErrorCallback = std::function<void(const QString &)>;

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
    // Reports the failure (each kind of task in its own way), then finishes the task.
    virtual void failWithFinally(const QString &error);
    void runFinally();

    MediaUploadRequest request;
    ErrorCallback onError;
};

// Uploads a new profile photo and makes it the person's picture. Its runner submits nothing.
class ProfileMediaUploadTask : public UploadTask {
public:
    using Completion = std::function<void(const UserSetPictureResponse &)>;

    static std::shared_ptr<ProfileMediaUploadTask> make(MediaUploadRequest request, Completion onCompletion = {},
                                                        ErrorCallback onError = {}, std::function<void()> finally = {});

    void resume() override;

private:
    ProfileMediaUploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> finally)
        : UploadTask(std::move(request), std::move(onError), std::move(finally))
    {
    }
    void setPicture(qint64 mediaID);

    Completion onCompletion;
};

// Uploads the media of one pending post; the post runner submits the uploaded posts when its list runs dry.
class BatchPostMediaUploadTask : public UploadTask {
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

    void resume() override;

    const PendingPostPtr &pendingPost() const { return post; }
    std::optional<qint64> batchID() const { return batch; }

private:
    BatchPostMediaUploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> finally)
        : UploadTask(std::move(request), std::move(onError), std::move(finally))
    {
    }
    void receivedMedia(qint64 mediaID);
    // The pending post fails and the failure is announced before the creator hears of it.
    void failWithFinally(const QString &error) override;

    PendingPostPtr post;
    std::optional<qint64> batch;
    std::function<void(qint64)> onReceiveMedia;
};
