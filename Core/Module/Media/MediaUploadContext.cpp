/*
 * Keeps what is needed to finish or clean up a transfer after a restart, as one JSON object per
 * program in the store. That object has two groups, uploads and batches, each mapping a task id to
 * its record. Saves and deletes go through change, which rewrites the whole entry inside one
 * transaction, while loads and listings take a fresh read, so no state is held in memory between
 * calls.
 */
#include "Core/Module/Media/MediaUploadContext.h"

#include "Core/Log/Log.h"
#include "Core/Store/Store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace {

// Each program keeps its own records, as it keeps its own transfers: the app never settles the share program's.
CachingKey key()
{
    return CachingKey(QStringLiteral("mediaUploadContext-") + MediaUploadContext::session());
}
// The group names and the field names below are part of the stored format: renaming one makes
// existing records unreadable.
const QString uploads = QStringLiteral("uploads");
const QString batches = QStringLiteral("batches");

QJsonObject read()
{
    // A missing or unreadable entry counts as having no records, so the callers need no error
    // path.
    const auto stored = Store::current().json(key());
    return stored.isSuccess() ? stored.value().toObject() : QJsonObject();
}

// Reading and writing in the same transaction keeps a change made in between from being lost. The
// edit sees one group; the other is written back as it was. A failure is logged and not reported
// to the caller.
void change(const QString &group, const std::function<void(QJsonObject &)> &edit)
{
    const auto written = Store::current().write([&](Store::Transaction &transaction) {
        const auto stored = transaction.json(key());
        QJsonObject all = stored.isSuccess() ? stored.value().toObject() : QJsonObject();
        QJsonObject records = all.value(group).toObject();
        edit(records);
        all.insert(group, records);
        return transaction.setJson(key(), all);
    });
    if (written.isFailure())
        Log::error(QStringLiteral("Unable to save the upload records: ") + written.error().message);
}

// The field names must match those that loadBatchPostItem and mediaIDsInFlight read.
QJsonArray encodePosts(const QList<BatchPostObject> &posts)
{
    QJsonArray list;
    for (const BatchPostObject &post : posts)
        list.append(QJsonObject{{QStringLiteral("media_id"), post.mediaID}, {QStringLiteral("text"), post.text}});
    return list;
}

} // namespace

void MediaUploadContext::saveMediaUploadItem(const MediaUploadItem &item)
{
    change(uploads, [&](QJsonObject &records) {
        QJsonObject record{{QStringLiteral("filePathURL"), QJsonArray::fromStringList(item.bodyFiles)}};
        // Left out when there is none, so that loading can tell no pending post from an id of 0.
        if (item.pendingPostID)
            record.insert(QStringLiteral("pendingPostID"), *item.pendingPostID);
        // Saving again under the same task id replaces the earlier record.
        records.insert(item.taskID, record);
    });
}

std::optional<MediaUploadContext::MediaUploadItem> MediaUploadContext::loadMediaUploadItem(const QString &taskID)
{
    const QJsonValue record = read().value(uploads).toObject().value(taskID);
    // An unknown task id gives an undefined value, which is not an object either.
    if (!record.isObject())
        return std::nullopt;
    const QJsonObject object = record.toObject();
    MediaUploadItem item{taskID, {}, std::nullopt};
    for (const QJsonValue &path : object.value(QStringLiteral("filePathURL")).toArray())
        item.bodyFiles.append(path.toString());
    if (object.contains(QStringLiteral("pendingPostID")))
        item.pendingPostID = object.value(QStringLiteral("pendingPostID")).toInteger();
    return item;
}

void MediaUploadContext::deleteMediaUploadItem(const QString &taskID)
{
    // Removing an id that has no record changes nothing, so a delete may be repeated.
    change(uploads, [&](QJsonObject &records) { records.remove(taskID); });
}

void MediaUploadContext::saveBatchPostItem(const SubmitPostsItem &item)
{
    change(batches, [&](QJsonObject &records) {
        QJsonArray ids;
        for (qint64 id : item.pendingPostIDs)
            ids.append(id);
        records.insert(item.taskID, QJsonObject{{QStringLiteral("batchID"), item.batchID},
                                                {QStringLiteral("posts"), encodePosts(item.posts)},
                                                {QStringLiteral("pendingPostIDs"), ids},
                                                {QStringLiteral("sentAt"), item.sentAt}});
    });
}

std::optional<MediaUploadContext::SubmitPostsItem> MediaUploadContext::loadBatchPostItem(const QString &taskID)
{
    const QJsonValue record = read().value(batches).toObject().value(taskID);
    if (!record.isObject())
        return std::nullopt;
    const QJsonObject object = record.toObject();
    // Fields missing from the record read as 0 or as an empty list; the load does not fail over
    // them.
    SubmitPostsItem item{taskID, object.value(QStringLiteral("batchID")).toInteger(), {}, {}};
    for (const QJsonValue &post : object.value(QStringLiteral("posts")).toArray())
        item.posts.append({post[QStringLiteral("media_id")].toInteger(), post[QStringLiteral("text")].toString()});
    for (const QJsonValue &id : object.value(QStringLiteral("pendingPostIDs")).toArray())
        item.pendingPostIDs.append(id.toInteger());
    item.sentAt = object.value(QStringLiteral("sentAt")).toInteger();
    return item;
}

void MediaUploadContext::deleteBatchPostItem(const QString &taskID)
{
    change(batches, [&](QJsonObject &records) { records.remove(taskID); });
}

// Collects the ids over this program's batch records. An id counts as in flight until its batch
// record is deleted, so deleteBatchPostItem is what frees it for another submission.
QSet<qint64> MediaUploadContext::mediaIDsInFlight()
{
    QSet<qint64> ids;
    const QJsonObject records = read().value(batches).toObject();
    for (const QJsonValue &record : records)
        for (const QJsonValue &post : record[QStringLiteral("posts")].toArray())
            ids.insert(post[QStringLiteral("media_id")].toInteger());
    return ids;
}

QStringList MediaUploadContext::mediaUploadTaskIDs()
{
    return read().value(uploads).toObject().keys();
}

QStringList MediaUploadContext::batchTaskIDs()
{
    return read().value(batches).toObject().keys();
}

// The name is part of the store key: a program that changes its application name no longer finds
// its earlier records.
QString MediaUploadContext::session()
{
    return QCoreApplication::applicationName();
}

// Merges the shared legacy entry into this program's and removes it in the same transaction. The
// first program to call this takes the records; later calls find nothing and succeed without a
// change.
void MediaUploadContext::adoptLegacyRecords()
{
    const CachingKey legacy(QStringLiteral("mediaUploadContext"));
    const auto written = Store::current().write([&](Store::Transaction &transaction) {
        const auto old = transaction.json(legacy);
        if (old.isFailure() || !old.value().isObject())
            return Platform::Result<Platform::Unit, StoreError>::success(Platform::Unit());
        const auto stored = transaction.json(key());
        QJsonObject all = stored.isSuccess() ? stored.value().toObject() : QJsonObject();
        for (const QString &group : {uploads, batches}) {
            QJsonObject records = all.value(group).toObject();
            const QJsonObject adopted = old.value().toObject().value(group).toObject();
            // On the same task id the legacy record wins: legacy a and b with own b and c give a,
            // b and c, where b is the legacy one.
            for (auto it = adopted.begin(); it != adopted.end(); ++it)
                records.insert(it.key(), it.value());
            all.insert(group, records);
        }
        const auto set = transaction.setJson(key(), all);
        // The legacy entry is removed after the merged one has been written, so a failed write
        // does not go on to delete the old records.
        if (set.isFailure())
            return set;
        return transaction.remove(legacy.value);
    });
    if (written.isFailure())
        Log::error(QStringLiteral("Unable to take over the earlier upload records: ") + written.error().message);
}
