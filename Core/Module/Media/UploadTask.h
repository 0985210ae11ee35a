#pragma once

#include "Core/API/MediaUploadRequest.h"
#include "Core/Model/PendingPost.h"

#include <functional>
#include <memory>
#include <optional>

// One upload run by a task runner: ask for a location, post the media there. Whatever happens, exactly one outcome
// is reported and then `finally` runs once, so that the runner always goes on.
class UploadTask : public std::enable_shared_from_this<UploadTask> {
public:
    using ErrorCallback = std::function<void(const QString &)>;

    virtual ~UploadTask() = default;

    virtual void resume() = 0;

    const MediaUploadRequest &mediaUploadRequest() const { return request; }
    // Its own finish action until a runner replaces it; the runner's action calls the one it replaced.
    std::function<void()> finally;

protected:
    UploadTask(MediaUploadRequest request, ErrorCallback onError, std::function<void()> creatorFinally);

    MediaUploadRequest request;
    ErrorCallback onError;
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
    void errorHandlerWithFinally(const QString &error);
    void runFinally();

    PendingPostPtr post;
    std::optional<qint64> batch;
    std::function<void(qint64)> onReceiveMedia;
};
