#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/PendingPostStatus.h"
#include "Core/Model/Identifiable.h"

#include <QDateTime>

#include <memory>

// The local record of one photo or video waiting to become a feed post. Its JSON form is the hand-over format
// between the share program and the app, so keys, status numbers and the date form are binding for both.
class PendingPost : public Identifiable<PendingPost> {
public:
    static constexpr const char *typeName = "PendingPost";

    virtual ~PendingPost() = default;

    // A new record with the next id of the shared counter; not added to any list.
    PendingPost(std::optional<QString> file, std::optional<QString> fileType, std::optional<QString> text,
                PendingPostStatus status, QDateTime lastUpdate, qint64 retryCount, std::optional<qint64> batchID,
                std::optional<qint64> mediaID);

    // A new record appended to the app's list.
    static std::shared_ptr<PendingPost> create(std::optional<QString> file, std::optional<QString> fileType,
                                               std::optional<QString> text, PendingPostStatus status,
                                               QDateTime lastUpdate, qint64 retryCount, std::optional<qint64> batchID,
                                               std::optional<qint64> mediaID);

    // The stored form; keeps the stored id.
    static std::shared_ptr<PendingPost> decode(const Decoder &decoder);
    virtual void encode(Encoder &encoder) const;

    virtual qint64 id() const { return identifier; }
    virtual void setId(qint64 value) { identifier = value; }
    virtual std::optional<QString> file() const { return fileValue; }
    virtual void setFile(const std::optional<QString> &value) { fileValue = value; }
    virtual std::optional<QString> fileType() const { return fileTypeValue; }
    virtual void setFileType(const std::optional<QString> &value) { fileTypeValue = value; }
    virtual std::optional<QString> text() const { return textValue; }
    virtual void setText(const std::optional<QString> &value) { textValue = value; }
    virtual std::optional<PendingPostStatus> status() const { return statusValue; }
    virtual void setStatus(const std::optional<PendingPostStatus> &value) { statusValue = value; }
    virtual std::optional<QDateTime> lastUpdate() const { return lastUpdateValue; }
    virtual void setLastUpdate(const std::optional<QDateTime> &value) { lastUpdateValue = value; }
    virtual std::optional<qint64> retryCount() const { return retryCountValue; }
    virtual void setRetryCount(const std::optional<qint64> &value) { retryCountValue = value; }
    virtual std::optional<qint64> batchID() const { return batchIDValue; }
    virtual void setBatchID(const std::optional<qint64> &value) { batchIDValue = value; }
    virtual std::optional<qint64> mediaID() const { return mediaIDValue; }
    virtual void setMediaID(const std::optional<qint64> &value) { mediaIDValue = value; }

    // Writes this record over the listed one with its id (in one store transaction); nothing when none has it.
    void save() const;
    void saveOmbrine() const;
    // Takes the record out of the app's list for good, with its media copy when that lies in the app's container
    // (never a file the person picked elsewhere).
    void removeFromQueue() const;
    // Queues the record's upload again, unless it already waits in the post runner's list. A record that names no
    // file or a kind the upload does not take fails, with the upload's failure banner, unless it had failed already.
    void requeue();
    // After a launch: successful records leave, every other one is queued again.
    static void requeueAll();
    static void requeueFailed();
    // On later activations: only the records handed over by the share program.
    static void requeueFromOmbrine();

protected:
    PendingPost() = default;

private:
    void failUnsendable();

    qint64 identifier = 0;
    std::optional<QString> fileValue;
    std::optional<QString> fileTypeValue;
    std::optional<QString> textValue;
    std::optional<PendingPostStatus> statusValue;
    std::optional<QDateTime> lastUpdateValue;
    std::optional<qint64> retryCountValue;
    std::optional<qint64> batchIDValue;
    std::optional<qint64> mediaIDValue;
};

using PendingPostPtr = std::shared_ptr<PendingPost>;

template <>
struct Coding<std::shared_ptr<PendingPost>> {
    static std::shared_ptr<PendingPost> decode(const Decoder &decoder) { return PendingPost::decode(decoder); }
    static void encode(const std::shared_ptr<PendingPost> &post, Encoder &encoder)
    {
        if (!post)
            Encoder::fail(QStringLiteral("No pending post."));
        post->encode(encoder);
    }
};
