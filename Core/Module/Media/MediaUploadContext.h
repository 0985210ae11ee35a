#pragma once

#include "Core/Model/BatchPostObject.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The records of the transfers on their way, keyed by the transfer's id, in one entry of the shared store per program
// (so that logout, which empties the store, takes them and their captions with it). Each change is one store
// transaction.
class MediaUploadContext {
public:
    // A multipart upload: its body files, and the pending post whose media it carries.
    struct MediaUploadItem {
        QString taskID;
        QStringList bodyFiles;
        std::optional<qint64> pendingPostID;
    };
    // A batch submission: what was sent, and the pending posts it stands for.
    struct SubmitPostsItem {
        QString taskID;
        qint64 batchID = 0;
        QList<BatchPostObject> posts;
        QList<qint64> pendingPostIDs;
        // When it was handed to the queue, in milliseconds since the epoch.
        qint64 sentAt = 0;
    };

    static void saveMediaUploadItem(const MediaUploadItem &item);
    static std::optional<MediaUploadItem> loadMediaUploadItem(const QString &taskID);
    static void deleteMediaUploadItem(const QString &taskID);

    static void saveBatchPostItem(const SubmitPostsItem &item);
    static std::optional<SubmitPostsItem> loadBatchPostItem(const QString &taskID);
    static void deleteBatchPostItem(const QString &taskID);
    // Media ids of every submission whose outcome is not known yet: they must not be submitted again meanwhile.
    static QSet<qint64> mediaIDsInFlight();

    // The program whose transfers and records these are: each program keeps its own.
    static QString session();

    // Makes the records kept before each program had its own this program's.
    static void adoptLegacyRecords();

    static QStringList mediaUploadTaskIDs();
    static QStringList batchTaskIDs();
};
