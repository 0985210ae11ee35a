#include "Core/API/Context/APIUserContext.h"
#include "Core/API/MediaUploadRequest.h"
#include "Core/Localization/Categories/Share.h"
#include "Core/Log/Log.h"
#include "Core/Model/PendingPost.h"
#include "Core/Module/Banner/Banner.h"
#include "Core/Module/File/FileManagerExt.h"
#include "Core/Module/Media/MediaUploadContext.h"
#include "Core/Module/Media/MediaUploadTaskManager.h"
#include "Core/Module/Media/UploadTask.h"
#include "Core/Module/Notification/Name/MediaUploadNotificationName.h"
#include "Core/Store/PendingPostStore.h"
#include "Platform/Foundation/DateFormatEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

std::shared_ptr<PendingPost> copyOf(const PendingPost &post)
{
    auto copy = std::make_shared<PendingPost>(post);
    return copy;
}

// The pending posts requeued while the session is read for them (main thread only).
QSet<qint64> &readingSession()
{
    static QSet<qint64> ids;
    return ids;
}

// Whether the file lies inside the app's container, where the app keeps its own copies of picked media.
bool isOwnedByApp(const QString &path)
{
    const QString container = QFileInfo(FileManagerExt::containerURL().toLocalFile()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !container.isEmpty() && !file.isEmpty() && file.startsWith(container + QLatin1Char('/'));
}

// Records the share program uploaded and may have submitted before it ended: whether that submission reached the
// backend is unknown here, so they are kept as a submission whose outcome was lost, which is checked against the
// person's recent posts before anything submits them again.
void holdHandedOverSubmissions(const PendingPostStore::List &posts)
{
    const QSet<qint64> inFlight = MediaUploadContext::mediaIDsInFlight();
    MediaUploadContext::SubmitPostsItem item;
    item.sentAt = Platform::DateFormatEnvironment::now().toMSecsSinceEpoch();
    for (const PendingPostPtr &post : posts) {
        if (post->status() != PendingPostStatus::ombrine_waiting_submit || !post->mediaID()
            || inFlight.contains(*post->mediaID()))
            continue;
        item.posts.append({*post->mediaID(), post->text().value_or(QString())});
        item.pendingPostIDs.append(post->id());
        // The submission came after the record was made: the check reaches back at least that far.
        if (const std::optional<QDateTime> made = post->lastUpdate(); made && made->isValid())
            item.sentAt = std::min(item.sentAt, made->toMSecsSinceEpoch());
    }
    if (item.posts.isEmpty())
        return;
    item.taskID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    MediaUploadContext::saveBatchPostItem(item);
}

} // namespace

void PendingPost::save() const
{
    PendingPostStore::save(copyOf(*this));
}

void PendingPost::saveOmbrine() const
{
    PendingPostStore::saveOmbrine(copyOf(*this));
}

void PendingPost::removeFromQueue() const
{
    if (const auto text = file()) {
        const QUrl url(*text);
        if (url.isValid() && url.isLocalFile()) {
            Log::info(QStringLiteral("Attempting to remove file at url: ") + *text);
            const QString path = url.toLocalFile();
            if (!isOwnedByApp(path))
                Log::info(QStringLiteral("The media file is not the app's own copy; it stays."));
            else if (!QFile::remove(path))
                Log::error(QStringLiteral("Unable to remove the media file of pending post %1.").arg(id()));
        }
    }
    PendingPostStore::deletePost(copyOf(*this));
}

void PendingPost::requeue()
{
    if (MediaUploadTaskManager::isPostInQueue(*this) || readingSession().contains(id())) {
        Log::info(QStringLiteral("Post %1 already exists in queue").arg(id()));
        return;
    }
    Log::info(QStringLiteral("Requeueing Post: %1").arg(id()));
    const std::optional<MediaType> type =
        fileType() ? fromRawValue<MediaType>(QString(*fileType()).remove(QStringLiteral("public."))) : std::nullopt;
    const QUrl url(file().value_or(QString()));
    if (!type || !url.isValid() || url.isEmpty()) {
        // Nothing can be sent for it (no file, or a kind the upload does not take, such as a movie): left waiting it
        // would hold the upload header for good.
        failUnsendable();
        return;
    }
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadStart());
    setRetryCount(retryCount() ? *retryCount() + 1 : 0);
    save();
    // The session may take long to read (the keyring may ask to be unlocked): it is read off the main thread where
    // the app does not know it yet, and the post counts as queued meanwhile.
    const PendingPostPtr post = copyOf(*this);
    readingSession().insert(id());
    APIUserContext::read([post, url, type = *type](std::shared_ptr<const APIUserContext> context) {
        readingSession().remove(post->id());
        MediaUploadRequest request(std::move(context), MediaUpload(url, type), UploadMediaMode::silent, post->text());
        auto task = BatchPostMediaUploadTask::make(
            post, std::move(request), {}, [](const QString &error) { Log::error(error); },
            [] { Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadIncrement()); });
        MediaUploadTaskManager::post()->enqueueForBatch({task});
    });
}

void PendingPost::failUnsendable()
{
    if (status() == PendingPostStatus::failed)
        return;
    Log::error(QStringLiteral("Pending post %1 has nothing that can be uploaded.").arg(id()));
    setStatus(PendingPostStatus::failed);
    save();
    Platform::NotificationCenter::defaultCenter().post(NotificationNameExt::mediaUploadErrorWithID(), id());
    (new Banner(LocalizedString::Share::Error::uploading()))->present(nullptr);
}

void PendingPost::requeueAll()
{
    holdHandedOverSubmissions(PendingPostStore::all());
    for (const PendingPostPtr &post : PendingPostStore::all()) {
        const std::optional<PendingPostStatus> status = post->status();
        if (status == PendingPostStatus::successful) {
            post->removeFromQueue();
            continue;
        }
        if (status == PendingPostStatus::ombrine_retry || status == PendingPostStatus::ombrine_pending)
            post->setStatus(PendingPostStatus::waiting);
        post->requeue();
    }
}

void PendingPost::requeueFailed()
{
    for (const PendingPostPtr &post : PendingPostStore::failed())
        post->requeue();
}

void PendingPost::requeueFromOmbrine()
{
    holdHandedOverSubmissions(PendingPostStore::all());
    for (const PendingPostPtr &post : PendingPostStore::all()) {
        const std::optional<PendingPostStatus> status = post->status();
        if (status == PendingPostStatus::successful) {
            post->removeFromQueue();
        } else if (status == PendingPostStatus::ombrine_retry || status == PendingPostStatus::ombrine_pending
                   || status == PendingPostStatus::ombrine_waiting_submit) {
            post->setStatus(PendingPostStatus::waiting);
            post->requeue();
        }
    }
}
